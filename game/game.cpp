#include "game/game.h"

#include "game/content/content.h"
#include "game/core/profile_dump.h"
#include "game/scenes/placeholder_scenes.h"

namespace game {
void RegisterGame() {
    RegisterSceneNames();
    RegisterProfileDump();
    content::RegisterContent();
    content::RegisterGallery();
}
}  // namespace game
