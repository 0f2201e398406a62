#pragma once
// The one 64-bit hash of numbers (Mix64) and of bytes (Fnv1a). Both are part of what the game
// keeps: seeds drawn from them place reward boxes and towns, and the tile index stores Fnv1a
// checks and names its file with one, so neither may change.
#include <cstdint>
#include <string_view>

namespace engine {

// The golden-ratio step: spreads a counter or a coordinate before it is mixed.
inline constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;

// splitmix64's finaliser: nearby inputs give unrelated outputs.
constexpr uint64_t Mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

inline constexpr uint64_t kFnv1aBasis = 0xcbf29ce484222325ull;

// FNV-1a over bytes, carried on from `hash` so a long input may be fed in pieces.
constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnv1aBasis) {
    for (char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace engine
