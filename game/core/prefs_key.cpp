#include "game/core/prefs_key.h"

#include "engine/storage/storage.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace game {
bool PrefsKey::IsMouseOverUI() { return engine::UI::IsPointerOverWidget(); }
bool PrefsKey::IsMouseOverCanvas() {
    if (engine::UI::IsPointerOverCanvas()) return true;
    return engine::Time::time() - MoreCloseTime < 0.5f;
}
int CommonData::GetMoreAppIndex() { return engine::PlayerPrefs::GetInt(PrefKeys::MoreAppIndex, 0); }
void CommonData::SetMoreAppIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::MoreAppIndex, index); }
}  // namespace game
