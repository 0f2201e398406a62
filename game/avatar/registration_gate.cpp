/*
 * Turns a player without a nickname away from the map by requesting the registration scene and
 * deactivating the other root objects.
 */
#include "game/avatar/registration_gate.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "game/avatar/ui_register_controller.h"
#include "game/core/game_data_manager.h"

namespace game {

void RegistrationGate::Awake() {
    GameDataManager* gdm = GameDataManager::Instance();
    // Without a data manager the map opens as usual; the redirect needs a profile known to be
    // unregistered.
    if (!gdm || gdm->registered) return;
    redirected = true;
    engine::Log::Info("No nickname yet: the registration opens");
    engine::SceneManager::LoadScene(kRegisterScene);
    // The rest of the map waits, inactive, until the scene goes.
    if (engine::Scene* scene = gameObject()->scene())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (root != gameObject()) root->SetActive(false);
}

}  // namespace game
