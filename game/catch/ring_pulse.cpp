/*
 * Swings the ring's x and z scale along a cosine of the elapsed time, which advances only while
 * playing: Pause keeps the phase, Rest clears it.
 */
#include "game/catch/ring_pulse.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"

#include <cmath>

namespace game {

float RingPulse::ScaleAt(float seconds) const {
    // A period of zero or less holds the full size instead of dividing by it. With the defaults,
    // 0.6 s gives 0.7 and 1.2 s, half a turn, gives 0.4.
    const float turn = period > 0 ? std::fmod(seconds, period) / period : 0;
    const float toSmall = 0.5f - 0.5f * std::cos(2 * engine::Mathf::PI * turn);
    return maxScale + (minScale - maxScale) * toSmall;
}

void RingPulse::apply() {
    const float s = ScaleAt(elapsed_);
    transform()->localScale = {s, transform()->localScale.y, s};
}

void RingPulse::Rest() {
    playing_ = false;
    elapsed_ = 0;
    apply();
}

void RingPulse::Update() {
    if (!playing_) return;
    elapsed_ = std::fmod(elapsed_ + engine::Time::deltaTime(), period > 0 ? period : 1);
    apply();
}

void RingPulse::VisitFields(engine::FieldVisitor& v) const {
    v.Field("minScale", minScale);
    v.Field("maxScale", maxScale);
    v.Field("period", period);
    v.Show("playing", playing_);
    v.Show("scale", ScaleAt(elapsed_));
}

}  // namespace game
