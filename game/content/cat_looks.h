#pragma once
// The 21 cat looks: template id i is breed i / 3, look i % 3. Each breed has its own build
// (proportions, ears, tail) and coat pattern; the three looks vary colours and size a little.
#include "engine/math/types.h"

#include <array>
#include <string>

namespace game::content {

enum class Breed { Abyssinian, AmericanShorthair, BritishShortHair, Japanesebobtail, RussianBlue, ScottishFold, Tonkinese };
inline constexpr int kBreedCount = 7;
inline constexpr int kCatTemplateCount = 21;

enum class CoatPattern {
    Solid,    // one plush colour
    Ticked,   // banded hairs: a fine grain of the marking colour, darker along the spine
    Tabby,    // stripes of the marking colour over the sides, a dark spine, an "M" on the brow
    Patched,  // white with large patches of the marking (and second marking) colour
    Pointed   // a light body with darker face mask, ears, legs and tail
};

// Sizes in metres at life size (radii and lengths).
struct CatBuild {
    float bodyLength, bodyWidth, bodyHeight;  // half extents of the body
    float legLength, legRadius;
    float headRadius, cheek;                  // cheek widens the head sideways
    float earHeight, earWidth;
    bool foldedEars;
    float tailLength, tailRadius;
    bool bobTail;
};

struct CatLook {
    int templateId;
    Breed breed;
    const char* breedName;
    const char* lookName;
    CoatPattern pattern;
    engine::Color base, marking, marking2, belly, point, eye, nose;
    CatBuild build;
};

const CatLook& CatLookFor(int templateId);  // templateId in 0..20
const char* BreedName(Breed breed);

}  // namespace game::content
