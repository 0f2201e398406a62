#pragma once
// The park cat's animator controller, made for one cat model: wandering (walk, run, idle looks
// by "pat"), the six poses the player swipes between, the jump, and the reactions to a touch on
// the ears, the head and either paw, each played from the pose the cat is in.
//   ints:     "pat" (idle variation 0..9; 8 and 9 look about)
//   bools:    "walk", "y_walk", "run", "stay", "walkto", "stand",
//             "sitdown", "lieright", "lieleft", "getdown", "downlie"
//   triggers: "jumpt", "ear", "head", "lefthand", "righthand"
#include "engine/anim/animator_controller.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace game {

std::shared_ptr<engine::AnimatorController> ParkCatAnimatorController(const engine::GameObject& cat);

}  // namespace game
