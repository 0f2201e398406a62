#pragma once
// Animator controllers for the models of docs/content.md, made for one model: the clips turn its
// parts about their joints, each from the rest pose the model was built in.
//   figures:  integer "aniKind"    0 look around (waiting to be chosen), 1 stand, 2 walk, 3 wave (the stage), 4 look around, 5 wave
//   cats:     integer "puppystate" 0 stand, 1 run, 2 idle (sit up, wash, look about)
#include "engine/anim/animator_controller.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace game::content {

std::shared_ptr<engine::AnimatorController> FigureAnimatorController(const engine::GameObject& figure);
std::shared_ptr<engine::AnimatorController> CompanionAnimatorController(const engine::GameObject& cat);

}  // namespace game::content
