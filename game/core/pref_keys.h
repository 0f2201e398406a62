#pragma once
// The key table of the game's stored preferences.
namespace game {

// The stored preference keys of the game.
struct PrefKeys {
    static constexpr const char* IsFirstCatch = "IsFirstCatch";
    static constexpr const char* GuideState = "GuideState";
    static constexpr const char* InDoorPointShow = "InDoorPointShow";
    static constexpr const char* MoreAppIndex = "MoreAppIndex";
    // Which thrower the catch screen hands the player: 0 the ball, 1 the bone.
    static constexpr const char* CatchThrower = "CatchThrower";
};

}  // namespace game
