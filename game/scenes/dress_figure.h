#pragma once
// A dressable figure at scene scale, as the dress-up screens show it: the model with its
// animator ("aniKind") and `Character`, which dresses it in the stored outfit when it starts.
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace game {
// Gives a built figure its animator and `Character`.
void MakeDressable(engine::GameObject& figure);
// A copy of the figure template `resource` at `position`, made dressable.
engine::GameObject* DressFigure(const char* resource, engine::Vector3 position);
}  // namespace game
