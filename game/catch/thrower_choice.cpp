/*
 * Keeps the chosen thrower as an integer preference, checks it on reading, and supplies its
 * caption.
 */
#include "game/catch/thrower_choice.h"

#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "game/core/pref_keys.h"

#include <fmt/format.h>

namespace game {

Thrower StoredThrower() {
    const int v = engine::PlayerPrefs::GetInt(PrefKeys::CatchThrower, 0);
    // Checked before the cast, so no other number becomes a Thrower. A stored 2 yields the ball
    // and stays stored until StoreThrower replaces it.
    if (v == 0 || v == 1) return static_cast<Thrower>(v);
    engine::Log::Warning(fmt::format("stored preference {} is {}, not 0 (ball) or 1 (bone): the ball is used",
                                     PrefKeys::CatchThrower, v));
    return Thrower::Ball;
}

void StoreThrower(Thrower thrower) { engine::PlayerPrefs::SetInt(PrefKeys::CatchThrower, static_cast<int>(thrower)); }

const char* ThrowerName(Thrower thrower) { return thrower == Thrower::Bone ? "Bone" : "Ball"; }

}  // namespace game
