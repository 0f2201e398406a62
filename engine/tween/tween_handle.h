#pragma once
// The handle a tween factory returns: sets the tween up in a fluent chain and controls it later.
// It reads empty (IsActive false, every call a no-op) once the tween is killed, which happens by
// itself when it ends (unless SetAutoKill(false)) or when its target is destroyed.
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

#include <functional>

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenManager::Id id) : id_(id) {}

    // --- set-up (the timing settings take effect when the tween starts, after its delay) --------
    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    TweenHandle& SetDelay(float seconds);
    // `loops` -1 repeats forever; the completion callback runs after the last loop.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The duration given to the factory is read as units per second; the duration follows from
    // the distance when the tween starts.
    TweenHandle& SetSpeedBased(bool speedBased = true);
    // The end value is added to the start value.
    TweenHandle& SetRelative(bool relative = true);
    // true: advances with unscaled time, so it runs while the game is paused.
    TweenHandle& SetUpdate(bool unscaledTime);
    TweenHandle& SetAutoKill(bool autoKill);
    // Binds the tween's life to `object`: it stops silently once the object is destroyed, and
    // KillTweensOf(object) kills it. Transform tweens are bound to their transform already.
    TweenHandle& SetTarget(Object* object);
    // Plays from the given end value to the current value; the value jumps to the start now.
    TweenHandle& From(bool relative = false);

    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnStepComplete(std::function<void()> fn);
    // Runs in the frame the tween reaches its end, after the end value is set.
    TweenHandle& OnComplete(std::function<void()> fn);

    // --- control --------------------------------------------------------------------------------
    // complete: set the end value and run the completion callback before killing.
    void Kill(bool complete = false);
    // Jumps to the end now (completion callback included).
    void Complete();
    void Pause();
    void Play();
    // Back to the start value, playing; the start value read at the first start is kept.
    void Restart(bool includeDelay = true);

    bool IsActive() const { return core() != nullptr; }
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }
    // Seconds into the current loop, the length of one loop in seconds, loops done.
    float Elapsed() const;
    float Duration() const;
    int CompletedLoops() const;

private:
    TweenCore* core() const { return TweenManager::Get().Find(id_); }
    TweenManager::Id id_;
};

}  // namespace engine
