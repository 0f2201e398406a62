#pragma once
namespace game {
// "MapScene": for now the sky by the local hour, fog, music and the ground under the map camera.
void RegisterMapScene();
}
