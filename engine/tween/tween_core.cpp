/*
 * Runs one tween's clock: waits out the delay, fixes start, end and loop length in startup, then
 * turns elapsed time into an eased position that the subclass writes. Advance is the per-frame
 * path and hands over to Finish after the last loop. A callback may kill the tween, so runCallback
 * reports whether to go on.
 */
#include "engine/tween/tween_core.h"

#include <cmath>

namespace engine {

// The id is kept beside the reference to tell a dead target (id set, reference empty) from no
// target (id 0).
void TweenCore::setTarget(Object* object) {
    target_ = Ref<Object>(object);
    targetId_ = object ? object->GetInstanceID() : 0;
}

bool TweenCore::runCallback(const std::function<void()>& fn) {
    if (fn) fn();
    return !killed_;
}

// Resolves before swapping: at 3 with a relative 5 the end is 8, then the tween runs from 8 to 3.
// prepared_ keeps startup from capturing again.
void TweenCore::MakeFrom(bool isRelative) {
    if (started_ || prepared_) return;
    Capture();
    if (isRelative) ResolveRelative();
    SwapStartEnd();
    prepared_ = true;
    SetStart();
}

void TweenCore::startup() {
    started_ = true;
    if (!prepared_) {
        Capture();
        if (relative) ResolveRelative();
        prepared_ = true;
    }
    seconds_ = duration < 0 ? 0 : duration;
    // At 2 units per second a distance of 10 takes 5 seconds; the end must be resolved by now.
    if (speedBased) seconds_ = duration > 0 ? Distance() / duration : 0;
    timed_ = true;
}

// After an odd number of yoyo loops progress is mirrored before easing: 0.25 becomes 0.75.
void TweenCore::applyLoopPosition() {
    float p = seconds_ > 0 ? static_cast<float>(elapsed_ / seconds_) : 1.0f;
    bool backwards = loopType == LoopType::Yoyo && completedLoops_ % 2 == 1;
    SetAt(EvaluateEase(ease, backwards ? 1 - p : p, overshoot));
}

void TweenCore::Advance(double dt) {
    if (killed_ || complete_ || !playing) return;
    if (!started_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay) return;
        // What is left of this frame after the delay counts towards the tween.
        dt = delayElapsed_ - delay;
        startup();
        if (!startNotified_) {
            startNotified_ = true;
            if (!runCallback(onStart)) return;
        }
    }
    elapsed_ += dt;
    while (elapsed_ >= seconds_) {
        ++completedLoops_;
        if (loops >= 0 && completedLoops_ >= loops) {
            Finish();
            return;
        }
        // A zero-length loop that repeats forever passes one loop per frame.
        if (seconds_ <= 0) {
            elapsed_ = 0;
            applyLoopPosition();
            if (!runCallback(onUpdate)) return;
            runCallback(onStepComplete);
            return;
        }
        // Carries the overrun along: 1.2 s into a 1 s loop leaves 0.2 s for the next.
        elapsed_ -= seconds_;
        if (!runCallback(onStepComplete)) return;
        if (complete_) return;
    }
    applyLoopPosition();
    runCallback(onUpdate);
}

void TweenCore::Finish() {
    if (killed_ || complete_) return;
    if (!started_) startup();
    if (loops < 0 || completedLoops_ < loops) completedLoops_ = loops < 0 ? completedLoops_ + 1 : loops;
    elapsed_ = seconds_;
    // Set before the callbacks, so a Finish called from one returns at once.
    complete_ = true;
    playing = false;
    // A yoyo that ran an even number of loops ends where it began.
    if (loopType == LoopType::Yoyo && completedLoops_ % 2 == 0) SetStart();
    else SetEnd();
    if (!runCallback(onUpdate)) return;
    runCallback(onComplete);
}

void TweenCore::Rewind(bool includeDelay) {
    if (killed_) return;
    elapsed_ = 0;
    completedLoops_ = 0;
    complete_ = false;
    started_ = false;
    // Counting the delay as already spent skips it. prepared_ stays set, so the next start reuses
    // the captured values.
    delayElapsed_ = includeDelay ? 0 : delay;
    if (prepared_) SetStart();
}

}  // namespace engine
