/*
 * Turns linear progress from 0 to 1 into eased progress, and gives each curve a printable name.
 * EvaluateEase settles the two ends itself and passes only what lies between to evaluate, which
 * picks the formula. The bounce and power families share helpers there. Nothing is stored between
 * calls, so a result depends on the arguments alone.
 */
#include "engine/tween/ease.h"

#include "engine/text/enum_name.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at 1. At t = 2/2.75 the second arc is 0.5/2.75 from its centre, giving 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// The factor 2^(power-1) brings the first half to exactly 0.5 at the middle, where the mirrored
// second half starts. With power 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float inOutPow(float t, float power) {
    return t < 0.5f ? std::pow(2.0f, power - 1) * std::pow(t, power)
                    : 1 - std::pow(-2 * t + 2, power) / 2;
}

// Expects t inside 0..1: beyond it the Circ square roots can go negative and yield NaN. Only the
// Back curves read s.
float evaluate(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint: return inOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // Negative until t reaches s/(s+1), so the value first pulls back below the start; with s
        // = 1 it crosses zero at t = 0.5.
        case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            float c = s * 1.525f;
            float u = 2 * t;
            return t < 0.5f ? (u * u * ((c + 1) * u - c)) / 2
                            : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            // The phase 11.125 makes the sine -1 at t = 0.5, so both halves give 0.5 there and
            // join without a jump.
            float w = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * w) / 2
                            : (std::pow(2.0f, -20 * t + 10) * w) / 2 + 1;
        }
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that matches no case; it then moves linearly.
    return t;
}
}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
    // The ends are pinned: several curves only come near 0 or 1 in float arithmetic.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return evaluate(ease, t, overshoot);
}

std::string_view EaseName(Ease ease) {
    // EnumName indexes by the enum's value, so the order here must follow Ease. A missing entry
    // would leave an empty name, not "Unknown".
    static constexpr std::array<std::string_view, kEaseCount> kNames{
        "Linear",
        "InSine", "OutSine", "InOutSine",
        "InQuad", "OutQuad", "InOutQuad",
        "InCubic", "OutCubic", "InOutCubic",
        "InQuart", "OutQuart", "InOutQuart",
        "InQuint", "OutQuint", "InOutQuint",
        "InExpo", "OutExpo", "InOutExpo",
        "InCirc", "OutCirc", "InOutCirc",
        "InBack", "OutBack", "InOutBack",
        "InElastic", "OutElastic", "InOutElastic",
        "InBounce", "OutBounce", "InOutBounce",
    };
    return EnumName(ease, kNames, "Unknown");
}

}  // namespace engine
