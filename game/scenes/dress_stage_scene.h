#pragma once

namespace game {
// The dress-up preview stage ("Scene2"), reached from the map's settings.
void RegisterDressStageScene();
}  // namespace game
