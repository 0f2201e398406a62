#pragma once
// The engine's one list of callbacks. Every event has a name (what dumps call it) and runs its
// callbacks in the order they subscribed.
//
//   Event<float> onValueChanged{"onValueChanged"};
//   Subscription s = onValueChanged.Subscribe(this, &Meter::Show);  // ends with `s`
//   onValueChanged.Add(panel, &Panel::Refresh, "Panel.Refresh");    // ends with the event
//   onValueChanged.Raise(0.5f);
//
// A callback bound to an engine Object is skipped once that object is destroyed (and dropped at
// the next raise). Raising runs the callbacks subscribed when it began: one subscribed during
// the raise waits for the next one, and one unsubscribed during it (itself or another) is not
// called again. Main thread only.
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a subscription handle needs of its event, whatever the event's arguments.
class EventList {
public:
    virtual ~EventList() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Contains(uint64_t id) const = 0;
};
}  // namespace detail

// Unsubscribes when destroyed or reset; a handle outliving its event does nothing. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (auto list = list_.lock(); list && id_) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // True while the callback is on its event's list (not after an unsubscribe or a clear).
    bool active() const {
        auto list = list_.lock();
        return list && id_ && list->Contains(id_);
    }

private:
    std::weak_ptr<detail::EventList> list_;
    uint64_t id_ = 0;
};

template <typename... A>
class Event {
public:
    using Callback = std::function<void(A...)>;

    explicit Event(std::string name) : name_(std::move(name)), list_(std::make_shared<List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    const std::string& name() const { return name_; }

    // Subscribed for as long as the returned handle lives.
    Subscription Subscribe(Callback fn, std::string label = {}) {
        return handle(list_->Append({}, false, std::move(fn), std::move(label)));
    }
    // A component operation: skipped once `target` is destroyed.
    template <typename C, typename... P>
    Subscription Subscribe(C* target, void (C::*fn)(P...), std::string label = {}) {
        return handle(appendBound(target, fn, std::move(label)));
    }
    // Subscribed for the life of the event: the scene's bindings of widgets to operations,
    // which end with their target when it is bound.
    void Add(Callback fn, std::string label = {}) { list_->Append({}, false, std::move(fn), std::move(label)); }
    template <typename C, typename... P>
    void Add(C* target, void (C::*fn)(P...), std::string label = {}) {
        appendBound(target, fn, std::move(label));
    }

    void Raise(A... args) {
        auto list = list_;  // a callback may destroy the owner of the event
        list->Prune();
        auto snapshot = list->entries;
        for (auto& e : snapshot)
            if (!e->removed && (!e->bound || e->target)) e->call(args...);
    }

    void Clear() { list_->Clear(); }
    size_t size() const { return list_->entries.size(); }
    bool empty() const { return list_->entries.empty(); }
    // The callbacks' labels in order, comma-separated; "callback" for one without a label.
    std::string Describe() const {
        std::string out;
        for (auto& e : list_->entries) {
            if (!out.empty()) out += ',';
            out += e->label.empty() ? std::string("callback") : e->label;
        }
        return out;
    }

private:
    struct Entry {
        uint64_t id = 0;
        Ref<Object> target;
        bool bound = false;
        Callback call;
        std::string label;
        bool removed = false;
    };
    struct List : detail::EventList {
        std::vector<std::shared_ptr<Entry>> entries;
        uint64_t lastId = 0;

        uint64_t Append(Ref<Object> target, bool bound, Callback fn, std::string label) {
            auto e = std::make_shared<Entry>();
            e->id = ++lastId;
            e->target = std::move(target);
            e->bound = bound;
            e->call = std::move(fn);
            e->label = std::move(label);
            entries.push_back(std::move(e));
            return lastId;
        }
        void Remove(uint64_t id) override {
            std::erase_if(entries, [id](const std::shared_ptr<Entry>& e) {
                if (e->id != id) return false;
                e->removed = true;
                return true;
            });
        }
        bool Contains(uint64_t id) const override {
            return std::any_of(entries.begin(), entries.end(), [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
        }
        void Prune() {
            std::erase_if(entries, [](const std::shared_ptr<Entry>& e) {
                if (!e->bound || e->target) return false;
                e->removed = true;
                return true;
            });
        }
        void Clear() {
            for (auto& e : entries) e->removed = true;
            entries.clear();
        }
    };

    template <typename C, typename... P>
    uint64_t appendBound(C* target, void (C::*fn)(P...), std::string label) {
        Ref<C> ref(target);
        return list_->Append(Ref<Object>(target), true,
                             [ref, fn](A... args) { if (C* t = ref.get()) (t->*fn)(args...); }, std::move(label));
    }
    Subscription handle(uint64_t id) { return Subscription(list_, id); }

    std::string name_;
    std::shared_ptr<List> list_;
};

}  // namespace engine
