/*
 * Turns the generator's raw 32-bit numbers into ranges, floats and points. The rejection loops
 * take a varying count of draws, so changing one shifts all later results of the same seed.
 */
#include "engine/random/pcg32.h"

#include <cmath>

namespace engine {

uint32_t Pcg32::Below(uint32_t bound) {
    // This is 2^32 mod bound. For bound 10 it is 6: refusing 0 to 5 leaves 4294967290 values, a
    // multiple of 10.
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = NextUInt();
        if (r >= threshold) return r % bound;
    }
}

int Pcg32::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the full int span overflows int.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + Below(span));
}

float Pcg32::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Pcg32::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    // Guard the ends against rounding of the product.
    float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

glm::vec2 Pcg32::insideUnitCircle() {
    for (;;) {
        // Braces fix the order of draws: x, then y.
        glm::vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Pcg32::insideUnitSphere() {
    for (;;) {
        glm::vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

glm::vec3 Pcg32::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Too short a vector would divide badly.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace engine
