/*
 * Blinks a face by running a clock through a repeating cycle and changing the renderer's main
 * texture when the clock crosses between the two parts of the cycle.
 */
#include "game/content/swap_tex.h"

#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"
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
    if (cycle <= 0) return;
    // With the defaults the cycle is 3.65 s and tex2 shows from 3.5 s on. A cycle of 0 would give
    // fmod no valid result, hence the return above.
    bool second = std::fmod(clock_, cycle) >= interval;
    if (second != second_) show(second);
}

void Swap_Tex::show(bool second) {
    second_ = second;
    MeshRenderer* r = target ? target.get() : GetComponent<MeshRenderer>();
    const auto& tex = second ? tex2 : tex1;
    if (r && tex) r->material()->mainTexture = tex;
}

void Swap_Tex::DumpFields(FieldWriter& w) const { w.Field("showingSecond", second_); }

void Swap_Tex::CopyStateFrom(const Component& other) {
    const auto& o = static_cast<const Swap_Tex&>(other);
    tex1 = o.tex1;
    tex2 = o.tex2;
    interval = o.interval;
    swapTime = o.swapTime;
    phase = o.phase;
}

}  // namespace game
