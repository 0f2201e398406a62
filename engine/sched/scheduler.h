#pragma once
// Delayed and repeating calls of named operations, and the running coroutines, of every
// component. The frame loop runs due invokes and resumes coroutines after Update.
#include "engine/sched/coroutine.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

// Identifies a member operation so that it can be cancelled or asked about by name.
struct InvokeKey {
    const std::type_info* type = nullptr;
    std::array<unsigned char, 16> bytes{};

    template <typename C>
    static InvokeKey Of(void (C::*fn)()) {
        static_assert(sizeof(fn) <= 16, "member pointer wider than expected");
        InvokeKey k;
        k.type = &typeid(C);
        std::memcpy(k.bytes.data(), &fn, sizeof(fn));
        return k;
    }
    bool operator==(const InvokeKey& o) const { return *type == *o.type && bytes == o.bytes; }
};

class Scheduler {
public:
    // Seconds by which a call may lie past the frame's time and still run in that frame: far
    // below one frame, far above the clock's rounding.
    static constexpr double kDueTolerance = 1e-6;

    static Scheduler& Get();

    void AddInvoke(Component* owner, InvokeKey key, std::function<void()> call, float delay, float repeat);
    void CancelInvoke(const Component* owner);
    void CancelInvoke(const Component* owner, const InvokeKey& key);
    bool IsInvoking(const Component* owner) const;
    bool IsInvoking(const Component* owner, const InvokeKey& key) const;
    size_t pendingInvokes() const;

    CoroutineHandle StartCoroutine(Component* owner, Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines(const Component* owner);
    size_t runningCoroutines() const;

    // Frame steps.
    void RunDueInvokes();
    void ResumeCoroutines();
    void ResumeEndOfFrame();
    // Frees the frames of stopped and finished sequences.
    void DropStopped() { compactTasks(); }
    void Clear();

private:
    struct Invocation {
        Component* owner;
        InvokeKey key;
        std::function<void()> call;
        double due;
        float repeat;  // < 0: once
        bool cancelled = false;
        uint64_t order;
    };
    std::vector<Invocation> invokes_;
    std::vector<std::shared_ptr<CoroutineTask>> tasks_;
    uint64_t nextOrder_ = 0;
    void compactTasks();
};

}  // namespace engine
