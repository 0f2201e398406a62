#include "engine/sched/scheduler.h"

#include "engine/time/time.h"

#include <algorithm>

namespace engine {

Scheduler& Scheduler::Get() {
    static Scheduler s;
    return s;
}

void Scheduler::AddInvoke(Component* owner, InvokeKey key, std::function<void()> call, float delay,
                          float repeat) {
    invokes_.push_back({owner, key, std::move(call), Time::timeAsDouble() + std::max(0.0f, delay), repeat,
                        false, nextOrder_++});
}

void Scheduler::CancelInvoke(const Component* owner) {
    for (auto& i : invokes_)
        if (i.owner == owner) i.cancelled = true;
}

void Scheduler::CancelInvoke(const Component* owner, const InvokeKey& key) {
    for (auto& i : invokes_)
        if (i.owner == owner && i.key == key) i.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return !i.cancelled && i.owner == owner; });
}

bool Scheduler::IsInvoking(const Component* owner, const InvokeKey& key) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return !i.cancelled && i.owner == owner && i.key == key; });
}

size_t Scheduler::pendingInvokes() const {
    return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(),
                                             [](const Invocation& i) { return !i.cancelled; }));
}

void Scheduler::RunDueInvokes() {
    // The frame clock adds up its steps, so after n steps it may lie a hair below n steps' worth
    // of seconds; a call due exactly then belongs to this frame, not the next.
    const double now = Time::timeAsDouble() + kDueTolerance;
    // Collect what is due now, earliest first; calls made meanwhile wait for the next frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        if (invokes_[a].due != invokes_[b].due) return invokes_[a].due < invokes_[b].due;
        return invokes_[a].order < invokes_[b].order;
    });
    // Indices stay valid: calls made meanwhile only append.
    for (size_t idx : due) {
        Invocation& inv = invokes_[idx];
        if (inv.cancelled) continue;
        auto call = inv.call;
        if (inv.repeat >= 0) {
            // A repeat of 0 runs once per frame.
            inv.due = inv.repeat > 0 ? inv.due + inv.repeat : now + 1e-9;
            while (inv.repeat > 0 && inv.due <= now) inv.due += inv.repeat;
        } else {
            inv.cancelled = true;
        }
        call();
    }
    std::erase_if(invokes_, [](const Invocation& i) { return i.cancelled; });
}

CoroutineHandle Scheduler::StartCoroutine(Component* owner, Coroutine coroutine) {
    auto handle = coroutine.release();
    if (!handle) return {};
    auto task = std::make_shared<CoroutineTask>();
    task->owner = owner;
    task->root = handle;
    task->leaf = handle;
    handle.promise().task = task.get();
    tasks_.push_back(task);
    task->Resume();  // runs up to its first wait now
    return CoroutineHandle(task);
}

void Scheduler::StopCoroutine(const CoroutineHandle& handle) {
    if (auto t = handle.task()) t->Stop();
}

void Scheduler::StopAllCoroutines(const Component* owner) {
    for (auto& t : tasks_)
        if (t->owner == owner) t->Stop();
}

size_t Scheduler::runningCoroutines() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& t) { return !t->stopped && !t->finished; }));
}

void Scheduler::ResumeCoroutines() {
    // Sequences started during this step already ran to their first wait.
    const size_t n = tasks_.size();
    // Tasks are only erased after the loop, so the raw pointers stay valid while they run.
    for (size_t i = 0; i < n; ++i) tasks_[i].get()->ResumeIfDue();
    compactTasks();
}

void Scheduler::ResumeEndOfFrame() {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineTask* task = tasks_[i].get();
        if (!task->stopped && !task->finished && task->wait == WaitKind::EndOfFrame) task->Resume();
    }
    compactTasks();
}

void Scheduler::compactTasks() {
    std::erase_if(tasks_, [](const auto& t) { return t->stopped || t->finished; });
}

void Scheduler::Clear() {
    invokes_.clear();
    // Stop first: destroying a frame may destroy objects whose teardown asks the scheduler.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    for (auto& t : tasks) t->Stop();
}

}  // namespace engine
