/*
 * Turns handle calls into changes on the tween that the manager finds for the stored id. The
 * lookup is repeated in each call, so once the tween is killed setters do nothing but return the
 * handle for chaining, and queries give false or 0. Setters mostly write fields that the tween
 * reads as it advances, while Kill and Complete go through the manager, which keeps the tween
 * alive during its callbacks.
 */
#include "engine/tween/tween_handle.h"

#include "engine/log/log.h"

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (auto* c = core()) {
        c->ease = ease;
        c->overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto* c = core()) {
        if (seconds < 0) Log::Warningf("Tween delay {} is negative; using 0", seconds);
        // Read only until the tween starts, so a change on a running tween matters only after a
        // Restart.
        c->delay = seconds < 0 ? 0 : seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto* c = core()) {
        if (loops == 0 || loops < -1) Log::Warningf("Tween loop count {} is not valid; playing once", loops);
        // 0, -2 and below become 1; -1 stays as endless repeat.
        c->loops = loops == 0 || loops < -1 ? 1 : loops;
        c->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
    // Ignored once started, because startup has already derived the loop length from the duration.
    if (auto* c = core(); c && !c->started()) c->speedBased = speedBased;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    // From fixes the end value at once, so this flag has no effect after it; From takes its own
    // argument.
    if (auto* c = core(); c && !c->started()) c->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (auto* c = core()) c->unscaled = unscaledTime;
    return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
    if (auto* c = core()) c->autoKill = autoKill;
    return *this;
}

TweenHandle& TweenHandle::SetTarget(Object* object) {
    if (auto* c = core()) c->setTarget(object);
    return *this;
}

TweenHandle& TweenHandle::From(bool relative) {
    // MakeFrom reads and writes the value right away, so a destroyed target must be ruled out
    // first.
    if (auto* c = core(); c && c->targetAlive()) c->MakeFrom(relative);
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (auto* c = core()) c->onStart = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto* c = core()) c->onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
    if (auto* c = core()) c->onStepComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* c = core()) c->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) { TweenManager::Get().Kill(id_, complete); }

void TweenHandle::Complete() { TweenManager::Get().Complete(id_); }

void TweenHandle::Pause() {
    if (auto* c = core()) c->playing = false;
}

void TweenHandle::Play() {
    // A completed tween stays stopped here; Restart is what clears the completed state.
    if (auto* c = core(); c && !c->complete()) c->playing = true;
}

void TweenHandle::Restart(bool includeDelay) {
    // Rewind may write the start value, hence the check for a live target.
    if (auto* c = core(); c && c->targetAlive()) {
        c->Rewind(includeDelay);
        c->playing = true;
    }
}

bool TweenHandle::IsPlaying() const {
    auto* c = core();
    return c && c->playing && !c->complete();
}

bool TweenHandle::IsComplete() const {
    auto* c = core();
    return c && c->complete();
}

float TweenHandle::Elapsed() const {
    auto* c = core();
    return c ? static_cast<float>(c->elapsed()) : 0.0f;
}

float TweenHandle::Duration() const {
    auto* c = core();
    return c ? c->loopSeconds() : 0.0f;
}

int TweenHandle::CompletedLoops() const {
    auto* c = core();
    return c ? c->completedLoops() : 0;
}

}  // namespace engine
