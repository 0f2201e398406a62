/*
 * Tells map input whether the pointer belongs to the UI.
 */
#include "game/core/prefs_key.h"

#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace game {
bool PrefsKey::IsMouseOverUI() { return engine::UI::IsPointerOverWidget(); }
bool PrefsKey::IsMouseOverCanvas() {
    if (engine::UI::IsPointerOverCanvas()) return true;
    // MoreCloseTime starts at 0, so this also holds during the first half second of game time.
    return engine::Time::time() - MoreCloseTime < 0.5f;
}
}  // namespace game
