/*
 * Passes control between a sequence's nested frames and the scheduler. A wait records its kind and
 * deadline in the CoroutineTask reached through the frame's promise, then suspends; a later poll
 * tests that record and resumes the leaf, the innermost frame. Awaiting another Coroutine moves
 * the leaf down to the child, and the child's final suspend moves it back up, with no scheduler
 * pass between. The root promise needs its task before the first resume, since the waits
 * dereference it unchecked.
 */
#include "engine/sched/coroutine.h"

#include "engine/log/log.h"
#include "engine/sched/scheduler.h"
#include "engine/time/time.h"

#include <exception>

namespace engine {

// The exception is logged and goes no further: the frame then reaches its final suspend, and an
// awaiting parent continues as if the nested sequence had ended normally.
void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("Coroutine stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Coroutine stopped by an unknown exception");
    }
}

std::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.parent) {
        // Back to the awaiting frame at once.
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Coroutine::await_suspend(Handle parent) {
    auto& child = handle_.promise();
    child.parent = parent;
    // Inherited so that a wait at any depth lands on the one task the scheduler polls.
    child.task = parent.promise().task;
    if (child.task) {
        child.task->leaf = handle_;
        child.task->wait = WaitKind::Child;
    }
    return handle_;  // run the nested sequence now, up to its first wait
}

bool CoroutineHandle::running() const {
    auto t = task_.lock();
    return t && !t->stopped && !t->finished;
}

namespace {
CoroutineTask& taskOf(Coroutine::Handle h) { return *h.promise().task; }
}  // namespace

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::Seconds;
    t.until = Time::timeAsDouble() + seconds;
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::RealSeconds;
    t.until = Time::realtimeAsDouble() + seconds;
}
void NextFrame::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::Frame;
    // Reached in frame 7, this gives 8, so a second poll within frame 7 does not resume it.
    t.resumeFrame = Time::frameCount() + 1;
}
void EndOfFrame::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::EndOfFrame;
    t.resumeFrame = Time::frameCount();
}
void WaitUntil::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::Until;
    t.condition = condition;
}
void WaitWhile::await_suspend(Coroutine::Handle h) const {
    auto& t = taskOf(h);
    t.wait = WaitKind::Until;
    t.condition = [c = condition] { return !c(); };
}

CoroutineTask::~CoroutineTask() {
    // The root frame owns its nested frames (they are temporaries inside it).
    if (root) root.destroy();
}

// Leaves the frame alive until the task is destroyed, so a sequence may stop itself while it is
// running.
void CoroutineTask::Stop() {
    stopped = true;
    condition = nullptr;
}

void CoroutineTask::Resume() {
    if (stopped || finished || !leaf) return;
    // Cleared before the resume, because the frame stores its next wait during it; clearing
    // afterwards would erase that wait.
    wait = WaitKind::None;
    condition = nullptr;
    leaf.resume();
    if (root.done()) finished = true;
}

bool CoroutineTask::ResumeIfDue() {
    if (stopped || finished) return false;
    bool due = false;
    switch (wait) {
        case WaitKind::Frame: due = Time::frameCount() >= resumeFrame; break;
        case WaitKind::Seconds: due = Time::timeAsDouble() >= until; break;
        case WaitKind::RealSeconds: due = Time::realtimeAsDouble() >= until; break;
        case WaitKind::Until: due = condition && condition(); break;
        case WaitKind::None: due = true; break;
        // Scheduler::ResumeEndOfFrame resumes these itself; reporting them due here would run them
        // too early.
        case WaitKind::EndOfFrame:
        case WaitKind::Child: due = false; break;
    }
    if (due) Resume();
    return due;
}

}  // namespace engine
