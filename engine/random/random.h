#pragma once
// The game's random numbers with the classic engine's ranges: one `Pcg32` behind a static
// facade, seeded from the run's seed, so every draw in the game is reproducible. A draw that
// must not move this sequence uses a `Pcg32` of its own (engine/random/pcg32.h).
#include "engine/random/pcg32.h"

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

    // The whole generator state, so a test can show a draw left it alone.
    using State = Pcg32::State;
    static State GetState();
    static void SetState(State s);
};

}  // namespace engine
