#pragma once
// The bone's two animators: the thrown bone opens ("BallOpen") to draw the animal in and closes
// ("BallClose") over it; the close-up clone shuts tight and wobbles on a capture (trigger
// "Close") or bursts open on an escape (trigger "Open"). Both animate the parts of the bone
// model under the child "Look" of the animated object, turned by `lookEuler` at rest.
#include "engine/anim/animator_controller.h"
#include "engine/math/types.h"

#include <memory>

namespace game {

inline constexpr const char* kBoneLook = "Look";

// Open may follow Close directly, whether or not "BallClose" was cleared in between.
std::shared_ptr<engine::AnimatorController> BoneAnimatorController(engine::Vector3 lookEuler);
std::shared_ptr<engine::AnimatorController> BoneCloneAnimatorController(engine::Vector3 lookEuler);

}  // namespace game
