#pragma once
// The one registry of the engine's services, and the one way they start afresh between runs.
//
// A service is added once per process (`Add`, from its subsystem's Install; adding the same name
// again does nothing, so every Install may be called freely). Each Runtime::Boot installs every
// service in one order: the runtime's own tier (clocks, input, the main-thread queue) first,
// then the systems in the order they were added, a system adding what it uses before itself.
// Each Engine::Reset resets what was installed in the reverse order, then forgets the run's
// instances, so no state of one run reaches the next.
//
// The service objects are reached here too, one way each:
//   Services::Get<T>()       a service object that lives for the process (made on first use);
//                            its reset step drops the run's part of its state.
//   Services::Run<T>()       an object made for one run by `Provide` in an install step and
//                            destroyed at reset; asked for outside a run it is a clear error.
//   Services::KeepFirst(c)   a component that lives for the whole run (a manager): the first to
//                            wake is kept and made persistent, a later copy destroys itself.
//   Services::Kept<T>()      that component, or null; `KeptInstance<T>` reads it as a handle,
//                            which is how a manager's static `Instance` goes through here.
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

enum class ServiceTier {
    Runtime,  // the runtime's own parts, installed before every system
    System,   // the subsystems and the layers above, in the order added
};

struct ServiceSpec {
    std::string name;
    std::function<void()> install;  // every boot
    std::function<void()> reset;    // every engine reset after an install, last installed first
    ServiceTier tier = ServiceTier::System;
};

class Services {
public:
    // True the first time `spec.name` is added. A service added during a run installs from the
    // next boot on; one with only a reset step is reset with this run.
    static bool Add(ServiceSpec spec);
    static bool Has(const std::string& name);
    // Runtime::Boot: every service's install, in order.
    static void InstallAll();
    // Engine::Reset: the installed services' resets, reversed; then every run instance and kept
    // component is forgotten, the run instances destroyed last made first.
    static void ResetAll();
    static bool running();
    // The install order by name (for tests).
    static std::vector<std::string> InstallOrder();

    template <typename T>
    static T& Get() {
        const int slot = SlotOf<T>();
        if (void* p = processSlot(slot)) return *static_cast<T*>(p);
        std::shared_ptr<T> made(new T());  // `new`: a service may keep its constructor for the registry (a friend)
        return *static_cast<T*>(adoptProcess(slot, made));
    }

    template <typename T, typename... A>
    static T& Provide(A&&... args) {
        mustBeRunning(typeid(T));
        std::shared_ptr<T> made(new T(std::forward<A>(args)...));
        return *static_cast<T*>(adoptRun(SlotOf<T>(), made, typeid(T)));
    }
    template <typename T>
    static T& Run() {
        return *static_cast<T*>(runSlotOrFail(SlotOf<T>(), typeid(T)));
    }
    template <typename T>
    static T* FindRun() {
        return static_cast<T*>(runSlot(SlotOf<T>()));
    }
    // Drops the run instance of T before the reset does (its own teardown step).
    template <typename T>
    static void Drop() {
        dropRun(SlotOf<T>());
    }

    template <typename T>
    static bool KeepFirst(T* self) {
        Ref<Object>& kept = keptSlot(SlotOf<T>());
        if (kept && kept.get() != self) {
            Destroy(self->gameObject());
            return false;
        }
        kept = Ref<Object>(self);
        DontDestroyOnLoad(self->gameObject());
        return true;
    }
    // Notes `self` as the kept component without moving it (a manager found in the scene).
    template <typename T>
    static void Keep(T* self) {
        keptSlot(SlotOf<T>()) = Ref<Object>(self);
    }
    template <typename T>
    static T* Kept() {
        return static_cast<T*>(keptSlot(SlotOf<T>()).get());
    }
    template <typename T>
    static void ForgetKept() {
        keptSlot(SlotOf<T>()) = nullptr;
    }

private:
    static int nextSlot();
    template <typename T>
    static int SlotOf() {
        static const int slot = nextSlot();
        return slot;
    }
    static void* processSlot(int slot);
    static void* adoptProcess(int slot, std::shared_ptr<void> made);
    static void* adoptRun(int slot, std::shared_ptr<void> made, const std::type_info& type);
    static void mustBeRunning(const std::type_info& type);
    static void* runSlot(int slot);
    static void* runSlotOrFail(int slot, const std::type_info& type);
    static void dropRun(int slot);
    static Ref<Object>& keptSlot(int slot);
};

// A manager's documented static handle (`Instance`, `instance`), read from the registry's kept
// component: empty before the first one wakes and after every reset.
template <typename T>
class KeptInstance {
public:
    T* get() const { return Services::Kept<T>(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
