/*
 * Turns tuning values into numbers for one particle: keyed curves and gradients share one
 * interpolating search, while ranges draw at random.
 */
#include "engine/particles/particle_curves.h"

#include "engine/random/random.h"

namespace engine {
namespace {
template <typename V, typename Lerp>
V evaluateKeys(const std::vector<std::pair<float, V>>& keys, float t, V fallback, Lerp lerp) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        // Keys must be in ascending time, as the first one at or after t ends the segment. Keys
        // (0, 2) and (1, 4) at t = 0.25 give 2 + 2 * 0.25 = 2.5.
        if (t <= t1) {
            const auto& [t0, v0] = keys[i - 1];
            float span = t1 - t0;
            return span > 0 ? lerp(v0, v1, (t - t0) / span) : v1;
        }
    }
    return keys.back().second;
}
}  // namespace

float MinMax::Draw() const {
    // A constant draws nothing, so tuning one value does not shift every later draw.
    return min == max ? min : Random::Range(min, max);
}

float Curve::Evaluate(float t) const {
    return evaluateKeys(keys, t, 1.0f, [](float a, float b, float f) { return a + (b - a) * f; });
}

Color Gradient::Evaluate(float t) const { return evaluateKeys(keys, t, Color::white(), Color::LerpUnclamped); }


}  // namespace engine
