/*
 * Holds the table of cat looks and hands out entries by template id. The table is built on the
 * first lookup: each row pairs colours and a coat pattern with its breed's shared proportions,
 * then a loop fills in the breed name, scales the build and completes the second marking colour.
 * Callers get references to that one table, and the model and texture code index their own caches
 * by the templateId stored in a look, so row position and templateId have to agree.
 */
#include "game/content/cat_looks.h"

#include "engine/text/enum_name.h"
#include "game/content/shapes.h"

#include <algorithm>

namespace game::content {
namespace {
using engine::Color;

// Works on its own copy of the build and multiplies its ten lengths through pointers. The cheek is
// left out because it is a ratio to the head radius: scaling it too would change the head's shape,
// not just its size. A new length field has to be added to this list, or it will stay the same in
// all three sizes.
CatBuild scaled(CatBuild b, float f) {
    for (float* v : {&b.bodyLength, &b.bodyWidth, &b.bodyHeight, &b.legLength, &b.legRadius, &b.headRadius, &b.earHeight,
                     &b.earWidth, &b.tailLength, &b.tailRadius})
        *v *= f;
    return b;
}

// Breed builds: body L/W/H, leg length/radius, head radius/cheek, ear height/width/folded,
// tail length/radius/bobbed.
constexpr CatBuild kAbyssinian{0.23f, 0.082f, 0.088f, 0.19f, 0.021f, 0.076f, 0.9f, 0.09f, 0.045f, false, 0.29f, 0.017f, false};
constexpr CatBuild kAmerican{0.22f, 0.105f, 0.1f, 0.15f, 0.028f, 0.088f, 1.06f, 0.06f, 0.04f, false, 0.24f, 0.024f, false};
constexpr CatBuild kBritish{0.215f, 0.13f, 0.118f, 0.115f, 0.036f, 0.102f, 1.3f, 0.042f, 0.036f, false, 0.19f, 0.034f, false};
// With the bobbed flag set, the model shapes the tail from the radius alone, so the length given
// here does not affect it.
constexpr CatBuild kBobtail{0.21f, 0.088f, 0.09f, 0.175f, 0.023f, 0.08f, 0.95f, 0.072f, 0.042f, false, 0.05f, 0.05f, true};
constexpr CatBuild kRussian{0.225f, 0.086f, 0.094f, 0.18f, 0.022f, 0.078f, 0.9f, 0.085f, 0.043f, false, 0.31f, 0.017f, false};
// The only build with folded ears, and the only one whose ears are wider than they are high.
constexpr CatBuild kFold{0.2f, 0.112f, 0.106f, 0.13f, 0.03f, 0.097f, 1.18f, 0.05f, 0.052f, true, 0.22f, 0.027f, false};
constexpr CatBuild kTonkinese{0.21f, 0.094f, 0.094f, 0.16f, 0.025f, 0.082f, 0.98f, 0.066f, 0.038f, false, 0.26f, 0.02f, false};

const Color kPink = Rgb(225, 140, 150);
const Color kDarkNose = Rgb(90, 80, 90);

std::array<CatLook, kCatTemplateCount> makeLooks() {
    using B = Breed;
    using P = CoatPattern;
    // Indexed by i % 3, so within each breed the first look is full size, the second 8 percent
    // smaller and the third 7 percent larger.
    const float size[3] = {1.0f, 0.92f, 1.07f};
    const Color white = Rgb(242, 240, 234);
    // Columns follow the field order of CatLook: id, breed, breed name, look name, pattern, then
    // base, marking, marking2, belly, point, eye and nose colours, and the build. The breed name
    // is a placeholder that the loop below overwrites. Solid and Pointed rows leave the marking at
    // its default, which the coat, tail, leg, ear and muzzle colouring does not read for those
    // patterns. The first number in a row must equal its position, since lookups go by position.
    CatLook l[kCatTemplateCount] = {
        {0, B::Abyssinian, "", "Ruddy", P::Ticked, Rgb(190, 112, 52), Rgb(60, 34, 18), {}, Rgb(226, 168, 104), Rgb(60, 34, 18), Rgb(176, 164, 40), Rgb(190, 90, 80), kAbyssinian},
        {1, B::Abyssinian, "", "Sorrel", P::Ticked, Rgb(212, 134, 84), Rgb(128, 62, 34), {}, Rgb(238, 192, 150), Rgb(128, 62, 34), Rgb(210, 140, 40), kPink, kAbyssinian},
        {2, B::Abyssinian, "", "Blue", P::Ticked, Rgb(156, 146, 140), Rgb(84, 86, 100), {}, Rgb(218, 196, 174), Rgb(84, 86, 100), Rgb(200, 160, 50), kPink, kAbyssinian},
        {3, B::AmericanShorthair, "", "Silver tabby", P::Tabby, Rgb(196, 198, 200), Rgb(32, 32, 34), {}, Rgb(232, 232, 230), Rgb(32, 32, 34), Rgb(90, 170, 70), kDarkNose, kAmerican},
        {4, B::AmericanShorthair, "", "Brown tabby", P::Tabby, Rgb(172, 128, 76), Rgb(48, 32, 18), {}, Rgb(214, 182, 140), Rgb(48, 32, 18), Rgb(200, 150, 40), kDarkNose, kAmerican},
        {5, B::AmericanShorthair, "", "Red tabby", P::Tabby, Rgb(232, 152, 80), Rgb(168, 74, 26), {}, Rgb(246, 212, 170), Rgb(168, 74, 26), Rgb(210, 120, 30), kPink, kAmerican},
        {6, B::BritishShortHair, "", "Blue", P::Solid, Rgb(116, 126, 142), {}, {}, Rgb(116, 126, 142), Rgb(116, 126, 142), Rgb(222, 128, 28), Rgb(80, 86, 100), kBritish},
        {7, B::BritishShortHair, "", "Lilac", P::Solid, Rgb(178, 160, 166), {}, {}, Rgb(178, 160, 166), Rgb(178, 160, 166), Rgb(222, 128, 28), Rgb(170, 120, 130), kBritish},
        {8, B::BritishShortHair, "", "Cream", P::Solid, Rgb(236, 204, 156), {}, {}, Rgb(236, 204, 156), Rgb(236, 204, 156), Rgb(214, 112, 24), kPink, kBritish},
        {9, B::Japanesebobtail, "", "Calico", P::Patched, white, Rgb(216, 118, 38), Rgb(30, 28, 28), white, white, Rgb(210, 170, 50), kPink, kBobtail},
        {10, B::Japanesebobtail, "", "Black and white", P::Patched, white, Rgb(28, 28, 30), Rgb(28, 28, 30), white, white, Rgb(80, 150, 220), kPink, kBobtail},
        {11, B::Japanesebobtail, "", "Red and white", P::Patched, white, Rgb(222, 128, 50), Rgb(222, 128, 50), white, white, Rgb(210, 150, 40), kPink, kBobtail},
        {12, B::RussianBlue, "", "Silver blue", P::Solid, Rgb(132, 148, 164), {}, {}, Rgb(132, 148, 164), Rgb(132, 148, 164), Rgb(60, 190, 84), Rgb(96, 104, 120), kRussian},
        {13, B::RussianBlue, "", "Slate", P::Solid, Rgb(104, 118, 134), {}, {}, Rgb(104, 118, 134), Rgb(104, 118, 134), Rgb(40, 176, 70), Rgb(80, 88, 102), kRussian},
        {14, B::RussianBlue, "", "Mist", P::Solid, Rgb(156, 168, 182), {}, {}, Rgb(156, 168, 182), Rgb(156, 168, 182), Rgb(90, 200, 110), Rgb(110, 116, 130), kRussian},
        {15, B::ScottishFold, "", "Grey tabby", P::Tabby, Rgb(152, 152, 150), Rgb(68, 68, 70), {}, Rgb(214, 212, 206), Rgb(68, 68, 70), Rgb(214, 160, 40), kDarkNose, kFold},
        {16, B::ScottishFold, "", "White", P::Solid, Rgb(244, 242, 236), {}, {}, Rgb(244, 242, 236), Rgb(244, 242, 236), Rgb(70, 140, 230), kPink, kFold},
        {17, B::ScottishFold, "", "Cream tabby", P::Tabby, Rgb(238, 204, 152), Rgb(198, 136, 76), {}, Rgb(250, 228, 196), Rgb(198, 136, 76), Rgb(214, 120, 30), kPink, kFold},
        {18, B::Tonkinese, "", "Natural mink", P::Pointed, Rgb(196, 154, 106), {}, {}, Rgb(214, 180, 136), Rgb(74, 46, 28), Rgb(70, 190, 186), Rgb(74, 46, 28), kTonkinese},
        {19, B::Tonkinese, "", "Champagne", P::Pointed, Rgb(228, 204, 164), {}, {}, Rgb(240, 222, 190), Rgb(142, 100, 68), Rgb(70, 190, 186), Rgb(142, 100, 68), kTonkinese},
        {20, B::Tonkinese, "", "Blue mink", P::Pointed, Rgb(192, 192, 198), {}, {}, Rgb(214, 214, 220), Rgb(96, 102, 120), Rgb(70, 190, 186), Rgb(96, 102, 120), kTonkinese},
    };
    std::array<CatLook, kCatTemplateCount> out;
    for (int i = 0; i < kCatTemplateCount; ++i) {
        out[static_cast<size_t>(i)] = l[i];
        CatLook& c = out[static_cast<size_t>(i)];
        c.breedName = BreedName(c.breed);
        c.build = scaled(c.build, size[i % 3]);
        // Applied after the size factor and to the length only, so legs get shorter but not
        // thinner. Look 1 ends with 0.19 * 0.92 * 0.85, about 0.149. The leg meshes and the body
        // height are both derived from this final value.
        c.build.legLength *= 0.85f;
        // Only Patched rows choose a second marking colour themselves; for the other patterns any
        // value in that column is replaced by the first marking.
        if (c.pattern != CoatPattern::Patched) c.marking2 = c.marking;
    }
    return out;
}
}  // namespace

const char* BreedName(Breed breed) {
    // The order must follow the Breed enumerators, because a name is found by the enumerator's
    // value. These strings also become the prefixes of mesh, material and texture names.
    static constexpr std::array<const char*, kBreedCount> kNames{"Abyssinian", "AmericanShorthair", "BritishShortHair",
                                                                 "Japanesebobtail", "RussianBlue", "ScottishFold", "Tonkinese"};
    return engine::EnumName(breed, kNames);
}

const CatLook& CatLookFor(int templateId) {
    // A function-local static is initialised once even if several threads arrive together, so the
    // painting worker and other callers can share it. The returned reference stays valid until the
    // program's statics are destroyed.
    static const std::array<CatLook, kCatTemplateCount> looks = makeLooks();
    // Out-of-range ids are clamped, not rejected: -5 gives look 0 and 40 gives look 20. Every look
    // handed out therefore carries an id that fits the per-look caches.
    return looks[static_cast<size_t>(std::clamp(templateId, 0, kCatTemplateCount - 1))];
}

}  // namespace game::content
