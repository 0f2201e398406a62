// Placeholder for the spawner half of MoveAvatarSimple so that the avatar links on its own;
// the spawner work replaces this file whole.
#include "game/map/move_avatar_simple.h"

namespace game {

void MoveAvatarSimple::InvokeSet() {}

void MoveAvatarSimple::MeAndPokemonDistance() {}

engine::GameObject* MoveAvatarSimple::createAnimals(const std::vector<std::string>&, engine::Vector3) { return nullptr; }

}  // namespace game
