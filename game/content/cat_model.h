#pragma once
// Builds a cat of one look into an object: named parts with their pivots at the joints (see
// docs/content.md), facing +z, standing on y = 0 at life size.
#include "game/content/cat_looks.h"

#include <array>

namespace engine {
class GameObject;
}

namespace game::content {

// Every part a cat has, in build order; "Head" holds the face and the "Swap_Tex" blink.
inline constexpr std::array<const char*, 14> kCatPartNames = {
    "Body", "Head", "Ear_L", "Ear_R", "Muzzle", "Nose", "Leg_FL", "Leg_FR", "Leg_BL", "Leg_BR", "Tail", "TailTip",
    "Chest", "Collar"};

void BuildCat(engine::GameObject& root, const CatLook& look);

}  // namespace game::content
