/*
 * Hooks the game into the engine by calling each module's registration function in turn. Static
 * resets and the script anchor tag are set up before scenes, commands, the profile dump and
 * content. No call's result is used, so a further module needs just its own line here.
 */
#include "game/game.h"

#include "engine/app/object_commands.h"
#include "game/content/content.h"
#include "game/core/scene_tags.h"
#include "game/core/profile_dump.h"
#include "game/core/run_statics.h"
#include "game/park/park_room.h"
#include "game/avatar/register_command.h"
#include "game/scenes/boot_scenes.h"
#include "game/scenes/dress_stage_scene.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/in_door_scene.h"
#include "game/scenes/register_scene.h"

namespace game {
void RegisterGame() {
    InstallStaticResets();
    // Scripts' `tag:` picks the object nearest the avatar.
    engine::SetScriptAnchorTag(kPlayerTag);
    RegisterBootScenes();
    RegisterMapScene();
    RegisterRegistrationScene();
    RegisterDressStageScene();
    RegisterRegisterCommand();
    RegisterInDoorScene();
    RegisterProfileDump();
    content::RegisterContent();
    content::RegisterGallery();
    RegisterParkRoomScenes();
}
}  // namespace game
