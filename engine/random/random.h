#pragma once
// Seedable random numbers with the classic engine's ranges. One generator (PCG32) behind a
// static facade, so every draw in the game is reproducible from the seed.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Integers: min inclusive, max exclusive; when max <= min the answer is min.
    static int Range(int minInclusive, int maxExclusive);
    // Floats: both ends inclusive; the ends may come in either order.
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends inclusive.
    static float value();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 insideUnitSphere();
    static glm::vec3 onUnitSphere();
    static uint32_t NextUInt();

    // The whole generator state, so a caller can draw aside and restore.
    struct State {
        uint64_t state;
        uint64_t inc;
    };
    static State GetState();
    static void SetState(State s);
};

}  // namespace engine
