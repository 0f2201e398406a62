#pragma once
// The one random generator: PCG32 as a value. The game's draws go through the `Random` facade
// (one generator seeded from the run's seed); a draw that must not move that sequence (a
// tile's reward box, a town block) seeds a `Pcg32` of its own instead of saving and
// restoring the game's.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Pcg32 {
public:
    struct State {
        uint64_t state;
        uint64_t inc;
    };

    // The generator's published default stream: the game's draws before any seed is given.
    constexpr Pcg32() = default;
    constexpr explicit Pcg32(State s) : _s(s) {}
    // The reference two-step seeding; the game's generator, seeded from the run's seed.
    static constexpr Pcg32 FromSeed(uint64_t seed) {
        Pcg32 g(State{0, (seed << 1u) | 1u});
        g.NextUInt();
        g._s.state += 0x853c49e6748fea9bULL ^ seed;
        g.NextUInt();
        return g;
    }
    // One step from a seed that is already a well-mixed hash (see Mix64): a block's town.
    static constexpr Pcg32 FromHash(uint64_t hash) {
        Pcg32 g(State{hash + 0x853c49e6748fea9bULL, (hash << 1u) | 1u});
        g.NextUInt();
        return g;
    }

    constexpr uint32_t NextUInt() {
        const uint64_t old = _s.state;
        _s.state = old * 6364136223846793005ULL + _s.inc;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, bound) without modulo bias; bound > 0.
    uint32_t Below(uint32_t bound);
    // Integers: min inclusive, max exclusive; when max <= min the answer is min.
    int Range(int minInclusive, int maxExclusive);
    // Floats: both ends inclusive; the ends may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends inclusive.
    float value();
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();
    glm::vec3 onUnitSphere();

    constexpr State state() const { return _s; }

private:
    State _s{0x853c49e6748fea9bULL, 0xda3e39cb94b95bdbULL};
};

}  // namespace engine
