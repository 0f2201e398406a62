/*
 * Swaps a renderer's main texture on a repeating clock; the material is touched at the start and
 * when the shown half of the cycle changes, not on each frame.
 */
#include "game/content/swap_tex.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"

#include <cmath>

namespace game {
using namespace engine;

void Swap_Tex::Start() {
    clock_ = phase;
    show(false);
}

void Swap_Tex::Update() {
    clock_ += Time::deltaTime();
    float cycle = interval + swapTime;
    // An empty cycle has no remainder to take, so the current texture stays.
    if (cycle <= 0) return;
    // With 3.5 and 0.15 the cycle is 3.65 s, and the second texture shows from 3.5 on.
    bool second = std::fmod(clock_, cycle) >= interval;
    if (second != second_) show(second);
}

void Swap_Tex::show(bool second) {
    second_ = second;
    MeshRenderer* r = target ? target.get() : GetComponent<MeshRenderer>();
    const auto& tex = second ? tex2 : tex1;
    if (r && tex) r->material()->mainTexture = tex;
}

void Swap_Tex::VisitFields(FieldVisitor& v) const {
    v.Show("showingSecond", second_);
    v.Keep(tex1);
    v.Keep(tex2);
    v.Keep(interval);
    v.Keep(swapTime);
    v.Keep(phase);
}

}  // namespace game
