/*
 * Turns one hidden generator state into uniform integers, floats and points, so each draw moves
 * the same sequence on. Raw words come from pcg32; integer ranges pass through a rejection step,
 * floats through value, and the point functions redraw until a candidate fits. A call can
 * therefore use a varying number of words, and adding or reordering draws shifts the results that
 * follow. The state has no lock, so calls have to stay on one thread.
 */
#include "engine/random/random.h"

#include <cmath>

namespace engine {
namespace {
Random::State gen{0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL};

uint32_t pcg32() {
    uint64_t old = gen.state;
    gen.state = old * 6364136223846793005ULL + gen.inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    // The top 5 bits pick a rotation of 0 to 31; the mask below keeps a rotation of 0 from
    // shifting by 32, which is undefined.
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Uniform integer in [0, bound) without modulo bias.
uint32_t bounded(uint32_t bound) {
    // This is 2^32 mod bound: for 10 it is 6, so words 0 to 5 are redrawn and the rest split
    // evenly. bound must not be 0.
    uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        uint32_t r = pcg32();
        if (r >= threshold) return r % bound;
    }
}
}  // namespace

void Random::InitState(uint64_t seed) {
    gen.state = 0;
    // The increment must be odd for the generator to reach its full period.
    gen.inc = (seed << 1u) | 1u;
    pcg32();
    gen.state += 0x853c49e6748fea9bULL ^ seed;
    pcg32();
}

uint32_t Random::NextUInt() { return pcg32(); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The 64-bit subtraction holds spans wider than an int, such as INT_MIN to INT_MAX, which
    // gives 4294967295.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + bounded(span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(pcg32() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    // Guard the ends against rounding of the product.
    float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        // Brace initialisation evaluates left to right, so x takes the first draw on every
        // compiler.
        glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Redrawing very short vectors avoids dividing by zero or by a length dominated by
        // rounding.
        if (len > 1e-4f) return p / len;
    }
}

Random::State Random::GetState() { return gen; }
void Random::SetState(State s) { gen = s; }

}  // namespace engine
