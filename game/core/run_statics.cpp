/*
 * Hands the engine's service registry one named callback that resets the layout values, the common
 * data and the manager singleton.
 */
#include "game/core/run_statics.h"

#include "engine/core/services.h"
#include "game/core/common_data.h"
#include "game/core/game_data_manager.h"
#include "game/core/prefs_key.h"

namespace game {
void InstallStaticResets() {
    engine::Services::Add({"game statics", [] {
        PrefsKey::Reset();
        CommonData::Reset();
        GameDataManager::ResetForNewRun();
    }});
}
}  // namespace game
