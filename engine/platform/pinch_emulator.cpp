/*
 * Turns mouse gestures into touch events for fingers 0 and 1, placed at equal distances on either
 * side of a centre. Drag and wheel share those finger numbers, so neither starts while the other
 * runs. Events collect in out_ until Take() hands them over.
 */
#include "engine/platform/pinch_emulator.h"

#include <algorithm>

namespace engine {

void PinchEmulator::place(Vector2 c, Vector2 half, InputEvent::Type type) {
    out_.push_back({type, 0, c - half});
    out_.push_back({type, 1, c + half});
}

void PinchEmulator::RightDown(Vector2 p) {
    if (drag_ || wheelFrames_ >= 0) return;
    drag_ = true;
    anchor_ = p;
    dragHalf_ = {kDragHalfGap, 0};
    place(p, dragHalf_, InputEvent::Type::TouchDown);
}

void PinchEmulator::Move(Vector2 p) {
    if (!drag_) return;
    // With the anchor at (100,100) and p at (130,100), the half gap is (70,0), putting the fingers
    // at x 30 and 170.
    dragHalf_ = Vector2{kDragHalfGap, 0} + (p - anchor_);
    place(anchor_, dragHalf_, InputEvent::Type::TouchMove);
}

void PinchEmulator::RightUp() {
    if (!drag_) return;
    drag_ = false;
    place(anchor_, dragHalf_, InputEvent::Type::TouchUp);
}

void PinchEmulator::Wheel(float notches, Vector2 p) {
    if (drag_ || notches == 0) return;
    if (wheelFrames_ < 0) {
        wheelCentre_ = p;
        wheelHalf_ = kWheelHalfGap;
        place(wheelCentre_, {wheelHalf_, 0}, InputEvent::Type::TouchDown);
    }
    // The floor keeps the fingers from crossing: 60 with -8 notches would give -4, so 2 is used.
    wheelHalf_ = std::max(2.0f, wheelHalf_ + notches * kWheelStep);
    place(wheelCentre_, {wheelHalf_, 0}, InputEvent::Type::TouchMove);
    wheelFrames_ = 0;
}

void PinchEmulator::Tick() {
    if (wheelFrames_ < 0) return;
    // A notch resets the count to 0, so the 16th Tick after it lifts the fingers.
    if (++wheelFrames_ > kWheelIdleFrames) {
        place(wheelCentre_, {wheelHalf_, 0}, InputEvent::Type::TouchUp);
        wheelFrames_ = -1;
    }
}

std::vector<InputEvent> PinchEmulator::Take() {
    auto events = std::move(out_);
    out_.clear();
    return events;
}

}  // namespace engine
