#pragma once
// An event without arguments whose handlers are component operations (or plain callbacks),
// added and removed by name as the game's screens do. Raising runs the handlers present when
// it started, so a handler may remove itself; handlers of destroyed components are skipped.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/sched/scheduler.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace game {

class AdEvent {
public:
    template <typename C>
    void Add(C* target, void (C::*fn)()) {
        engine::Ref<C> ref(target);
        entries_.push_back({engine::Ref<engine::Object>(target), target, engine::InvokeKey::Of(fn), 0,
                            [ref, fn] { if (C* t = ref.get()) (t->*fn)(); }});
    }
    // Removes the handler added last for this operation, if any.
    template <typename C>
    void Remove(C* target, void (C::*fn)()) {
        const auto key = engine::InvokeKey::Of(fn);
        auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                               [&](const Entry& e) { return e.raw == target && e.key.type && e.key == key; });
        if (it != entries_.rend()) entries_.erase(std::next(it).base());
    }
    // A plain callback; the returned number removes it.
    int Add(std::function<void()> fn) {
        entries_.push_back({{}, nullptr, {}, ++lastId_, std::move(fn)});
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(entries_, [&](const Entry& e) { return id != 0 && e.id == id; });
    }

    void Invoke() {
        std::erase_if(entries_, [](const Entry& e) { return e.raw && !e.target; });
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e.raw || e.target) e.call();
    }
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        engine::Ref<engine::Object> target;
        const engine::Object* raw;
        engine::InvokeKey key;
        int id;
        std::function<void()> call;
    };
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

}  // namespace game
