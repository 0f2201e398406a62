#pragma once
// The timing part every tween shares (delay, duration or speed, loops, ease, callbacks, target
// liveness); subclasses only say how to read, interpolate and write their value.
// Internal to the tween library: game code goes through Tween (tween.h) and TweenHandle.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>

namespace engine {

enum class LoopType {
    Restart,  // each loop runs from the start value to the end value
    Yoyo,     // every other loop runs backwards
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // --- settings (read at startup, i.e. when the delay has passed) ------------------------------
    float duration = 0;  // seconds, or units per second when speedBased
    float delay = 0;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    bool speedBased = false;
    bool relative = false;    // the end value is added to the start value
    bool unscaled = false;    // advances with unscaled time (keeps running while paused)
    bool autoKill = true;     // removed once complete
    bool playing = true;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

    // The object whose life bounds this tween (empty for an unbound tween).
    void setTarget(Object* object);
    bool hasTarget() const { return targetId_ != 0; }
    bool targetAlive() const { return targetId_ == 0 || target_; }
    bool isTarget(const Object* object) const {
        return targetId_ != 0 && object && object->GetInstanceID() == targetId_;
    }

    bool started() const { return started_; }
    bool complete() const { return complete_; }
    bool killed() const { return killed_; }
    double elapsed() const { return elapsed_; }
    int completedLoops() const { return completedLoops_; }
    // The duration in seconds of one loop (0 for a speed-based tween that never started yet).
    float loopSeconds() const { return !speedBased ? duration : timed_ ? seconds_ : 0.0f; }

    // Advances by `dt` seconds; runs the callbacks that fall due.
    void Advance(double dt);
    // Jumps to the end of the last loop and runs the completion callback (once).
    void Finish();
    // Back to the state before startup; the start value is read again when it starts anew.
    void Rewind(bool includeDelay);
    void MarkKilled() { killed_ = true; }
    // `From`: the current value becomes the end and `end` the start; the value jumps there now.
    void MakeFrom(bool isRelative);

protected:
    // Reads the start value from the target (and resolves a relative end).
    virtual void Capture() = 0;
    virtual void ResolveRelative() = 0;
    virtual void SwapStartEnd() = 0;
    // The distance a speed-based tween covers in one loop.
    virtual float Distance() const = 0;
    // `eased` 0 is the start value, 1 the end value; the two exact setters avoid float drift.
    virtual void SetAt(float eased) = 0;
    virtual void SetStart() = 0;
    virtual void SetEnd() = 0;

private:
    void startup();
    bool runCallback(const std::function<void()>& fn);
    void applyLoopPosition();

    Ref<Object> target_;
    int targetId_ = 0;
    double delayElapsed_ = 0;
    double elapsed_ = 0;  // within the current loop
    float seconds_ = 0;   // one loop in seconds, fixed at startup
    int completedLoops_ = 0;
    bool started_ = false;
    bool timed_ = false;  // seconds_ computed
    bool startNotified_ = false;  // OnStart runs once, also across restarts
    bool prepared_ = false;  // start and end already fixed (From)
    bool complete_ = false;
    bool killed_ = false;
};

}  // namespace engine
