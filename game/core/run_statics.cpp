/*
 * Adds one boot hook that resets the preference keys, the shared scene data and the data manager's
 * singleton state.
 */
#include "game/core/run_statics.h"

#include "engine/host/boot_hooks.h"
#include "game/core/common_data.h"
#include "game/core/game_data_manager.h"
#include "game/core/prefs_key.h"

namespace game {
void InstallStaticResets() {
    // Keeps a repeated call from adding the hook again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::BootHooks::Add([] {
        PrefsKey::Reset();
        CommonData::Reset();
        GameDataManager::ResetForNewRun();
    });
}
}  // namespace game
