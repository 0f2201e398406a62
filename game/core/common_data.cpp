/*
 * Keeps one integer index in the player preferences under a fixed key, reading 0 when none is
 * stored.
 */
#include "game/core/common_data.h"

#include "engine/storage/storage.h"
#include "game/core/pref_keys.h"

namespace game {
int CommonData::GetMoreAppIndex() { return engine::PlayerPrefs::GetInt(PrefKeys::MoreAppIndex, 0); }
void CommonData::SetMoreAppIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::MoreAppIndex, index); }
}  // namespace game
