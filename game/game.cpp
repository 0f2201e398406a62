#include "game/game.h"

#include "game/scenes/placeholder_scenes.h"

namespace game {
void RegisterGame() { RegisterSceneNames(); }
}  // namespace game
