#pragma once
// The catch ring growing and shrinking while the bone rests: its x and z scale swing between
// minScale and maxScale (its height stays), starting from the full size. The bone plays and
// pauses it; Rest puts the ring back to its full size, for the ball.
#include "engine/core/component.h"

namespace game {

class RingPulse : public engine::Component {
public:
    // From the full size down to the smallest and back in `period` seconds.
    float minScale = 0.4f, maxScale = 1.0f, period = 2.4f;

    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    void Rest();
    bool isPlaying() const { return playing_; }
    // The scale at `seconds` into the swing.
    float ScaleAt(float seconds) const;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void apply();
    bool playing_ = false;
    float elapsed_ = 0;
};

}  // namespace game
