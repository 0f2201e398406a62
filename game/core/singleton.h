#pragma once
// Finds or creates the one component of type T on first use and keeps it across scene loads, in
// the engine's service registry (engine/core/services.h), like the managers that claim their
// handle in Awake. The registry forgets it at every reset, so a new run finds or makes its own.
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/log/log.h"

#include <mutex>
#include <string>

namespace game {

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (quitting().value) {
            engine::Log::Warningf(
                "[Singleton] Instance '{}' already destroyed on application quit. Won't create again - returning null.",
                typeName());
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (T* kept = engine::Services::Kept<T>()) return kept;
        auto found = engine::FindObjectsOfType<T>();
        if (!found.empty()) engine::Services::Keep(found.front());
        if (found.size() > 1) {
            engine::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopenning the scene might fix it.");
            return found.front();
        }
        if (found.empty()) {
            auto* holder = engine::GameObject::Create("(singleton) " + typeName());
            engine::Services::KeepFirst(holder->AddComponent<T>());
        }
        return engine::Services::Kept<T>();
    }

    // The base's destroy step; a subclass that overrides OnDestroy without calling it keeps the flag clear.
    void OnDestroy() override { quitting().value = true; }

    // The game's run statics call it at every boot (game/core/run_statics.cpp).
    static void ResetForNewRun() {
        engine::Services::ForgetKept<T>();
        quitting().value = false;
    }

protected:
    // The unqualified class name, as the log lines show it.
    static std::string typeName() { return T::kTypeName; }

private:
    struct Quitting {
        bool value = false;
    };
    static Quitting& quitting() { return engine::Services::Get<Quitting>(); }
    static inline std::mutex _lock;
};

}  // namespace game
