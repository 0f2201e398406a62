#include "game/core/prefs_key.h"

#include "engine/storage/storage.h"

namespace game {
int CommonData::GetMoreAppIndex() { return engine::PlayerPrefs::GetInt(PrefKeys::MoreAppIndex, 0); }
void CommonData::SetMoreAppIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::MoreAppIndex, index); }
}  // namespace game
