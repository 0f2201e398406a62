#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween to the progress of its value.
// The formulas are the usual ones (Penner's); Back, Elastic may leave [0, 1] in between, and
// every curve gives exactly 0 at t = 0 and exactly 1 at t = 1.
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
// The ease a tween gets when none is set ("the library's default ease").
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back curves pull beyond their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

// `overshoot` only shapes the Back curves.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);
std::string_view EaseName(Ease ease);

}  // namespace engine
