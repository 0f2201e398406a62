#pragma once
// Timed sequences as C++20 coroutines, owned by a component:
//   Coroutine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
// A sequence runs at once up to its first wait; the scheduler resumes it after Update once its
// wait is over. `co_await Other()` runs a nested sequence to its end before going on.
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;
struct CoroutineTask;

enum class WaitKind { None, Frame, Seconds, RealSeconds, EndOfFrame, Until, Child };

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        CoroutineTask* task = nullptr;  // the running sequence this frame belongs to
        Handle parent;                  // the frame that awaits this one, if nested
        bool done = false;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Awaiting a sequence nests it.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// What StartCoroutine gives back, for StopCoroutine.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<CoroutineTask> task) : task_(std::move(task)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    std::shared_ptr<CoroutineTask> task() const { return task_.lock(); }

private:
    std::weak_ptr<CoroutineTask> task_;
};

// Waits; each sets the wait of the running sequence.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// One running sequence: its root frame, the frame now waiting (the innermost) and its wait.
struct CoroutineTask {
    Component* owner = nullptr;
    Coroutine::Handle root;
    Coroutine::Handle leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;       // Seconds / RealSeconds
    long resumeFrame = 0;   // Frame
    std::function<bool()> condition;  // Until
    bool stopped = false;
    bool finished = false;

    ~CoroutineTask();
    void Stop();
    // Resumes if its wait is over (kind Frame/Seconds/RealSeconds/Until); returns true if resumed.
    bool ResumeIfDue();
    void Resume();
};

}  // namespace engine
