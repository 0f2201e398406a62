#pragma once
// Operations a widget calls: component member functions (skipped once the component is gone)
// or plain callbacks. Buttons call the component operations bound to them by the scene.
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

template <typename... A>
class UIValueEvent {
public:
    // `name` is what dumps show, for instance "UIMapController.mainButtonClick".
    template <typename C>
    void Add(C* target, void (C::*fn)(A...), std::string name = {}) {
        Ref<C> ref(target);
        entries_.push_back({[ref, fn](A... a) { if (C* t = ref.get()) (t->*fn)(a...); }, std::move(name)});
    }
    void Add(std::function<void(A...)> fn, std::string name = {}) { entries_.push_back({std::move(fn), std::move(name)}); }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // Runs a copy of the list, so a handler may add or clear handlers.
    void Invoke(A... a) const {
        auto copy = entries_;
        for (auto& e : copy) e.fn(a...);
    }
    std::string Describe() const {
        std::string out;
        for (auto& e : entries_) out += (out.empty() ? "" : ",") + (e.name.empty() ? std::string("callback") : e.name);
        return out;
    }

private:
    struct Entry {
        std::function<void(A...)> fn;
        std::string name;
    };
    std::vector<Entry> entries_;
};

using UIEvent = UIValueEvent<>;

}  // namespace engine
