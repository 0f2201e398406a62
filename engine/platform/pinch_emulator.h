#pragma once
// A second finger for a desktop: a right-button drag spreads two fingers about the point where
// the drag began (moving away zooms in), and Ctrl + wheel makes a short pinch about the pointer.
// Produces touch events for engine::Input; positions are input pixels (bottom left, y up).
#include "engine/input/input.h"

#include <vector>

namespace engine {

class PinchEmulator {
public:
    static constexpr float kDragHalfGap = 40;     // finger offset from the anchor when the drag starts
    static constexpr float kWheelHalfGap = 60;
    static constexpr float kWheelStep = 8;        // half-gap change per wheel notch
    static constexpr int kWheelIdleFrames = 15;   // the wheel pinch ends this long after the last notch

    void RightDown(Vector2 p);
    void RightUp();
    void Move(Vector2 p);
    // One wheel notch count (positive: spread) with the pointer at p.
    void Wheel(float notches, Vector2 p);
    // Once per frame, before the frame: ends an idle wheel pinch.
    void Tick();
    bool active() const { return drag_ || wheelFrames_ >= 0; }

    // Events made since the last call.
    std::vector<InputEvent> Take();

private:
    void place(Vector2 centre, Vector2 half, InputEvent::Type type);
    bool drag_ = false;
    Vector2 anchor_{0, 0};
    Vector2 dragHalf_{kDragHalfGap, 0};
    int wheelFrames_ = -1;  // frames since the last notch; -1: no wheel pinch
    Vector2 wheelCentre_{0, 0};
    float wheelHalf_ = kWheelHalfGap;
    std::vector<InputEvent> out_;
};

}  // namespace engine
