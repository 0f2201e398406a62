#pragma once
// The value shapes a particle system is tuned with: a random range drawn per particle, a curve
// and a colour gradient over a particle's life (0 at birth, 1 at death).
#include "engine/math/types.h"

#include <utility>
#include <vector>

namespace engine {

// A constant (min == max) or a uniform draw between the two, from engine::Random.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float constant) : min(constant), max(constant) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Draw() const;
};

// Piecewise linear through (time, value) keys; flat beyond the ends; 1 without keys.
struct Curve {
    std::vector<std::pair<float, float>> keys;
    static Curve Constant(float v) { return Curve{{{0.0f, v}}}; }
    static Curve Linear(float from, float to) { return Curve{{{0.0f, from}, {1.0f, to}}}; }
    float Evaluate(float t) const;
};

// Piecewise linear through (time, colour) keys; flat beyond the ends; white without keys.
struct Gradient {
    std::vector<std::pair<float, Color>> keys;
    static Gradient Fade(const Color& from, const Color& to) { return Gradient{{{0.0f, from}, {1.0f, to}}}; }
    Color Evaluate(float t) const;
};

}  // namespace engine
