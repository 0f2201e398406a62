#pragma once
// Enumerations several subsystems share, with the values the game's records and logs use.
#include "engine/text/enum_name.h"

#include <string>

namespace game {

enum class MarkerType { MARKER = 0, POKEMON = 1, GARBAGE = 2, Reward = 3, NONE = 4 };
enum class Cat_Type { Abyssinian = 0, AmericanShorthair = 1, BritishShortHair = 2, Japanesebobtail = 3, RussianBlue = 4, ScottishFold = 5, Tonkinese = 6 };
enum class SupplyType { BALL = 0, CANDY = 1 };
enum class ToggleStates { ON = 0, OFF = 1 };

// The value's own name ("MARKER", "Reward", …), as the marker log stores it.
inline const char* MarkerTypeName(MarkerType t) {
    static constexpr std::array kNames{"MARKER", "POKEMON", "GARBAGE", "Reward", "NONE"};
    return engine::EnumName(t, kNames, "NONE");
}

}  // namespace game
