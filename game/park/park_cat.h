#pragma once
// A park cat as the park's grid shows it: the template's model at life size with the park's
// animations, the whole-body box a tap picks it by, the ears, head and paws a tap pets, its
// walking capsule under gravity and its wandering in the move area. Built hidden.
#include "engine/core/game_object.h"

namespace game {

// Taps reach the cats' tap boxes on this layer; the cats' walking capsules sit on the layer
// ray casts skip, and pass through both (so the cats walk through each other and their own
// tap boxes, and are stopped by the room).
inline constexpr int kParkCatTapLayer = 8;
inline constexpr int kParkWalkerLayer = 2;

// "Cat" followed by the template id.
engine::GameObject* BuildParkCat(int templateId, engine::GameObject* moveArea);

}  // namespace game
