#pragma once

namespace game {
// The registration scene ("RegisterScene"): the stage with both figures and the screen over it.
void RegisterRegistrationScene();
}  // namespace game
