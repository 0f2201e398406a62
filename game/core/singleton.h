#pragma once
// Finds or creates the one component of type T on first use and keeps it across scene loads
// (through KeepFirstInstance, like the managers that claim their handle in Awake).
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/core/first_instance.h"

#include <mutex>
#include <string>

namespace game {

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (applicationIsQuitting) {
            engine::Log::Warningf(
                "[Singleton] Instance '{}' already destroyed on application quit. Won't create again - returning null.",
                typeName());
            return nullptr;
        }
        std::lock_guard lock(_lock);
        if (!_instance) {
            auto found = engine::FindObjectsOfType<T>();
            _instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                engine::Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
                return _instance.get();
            }
            if (!_instance) {
                auto* holder = engine::GameObject::Create("(singleton) " + typeName());
                KeepFirstInstance(_instance, holder->AddComponent<T>());
            }
        }
        return _instance.get();
    }

    // The base's destroy step; a subclass that overrides OnDestroy without calling it keeps the flag clear.
    void OnDestroy() override { applicationIsQuitting = true; }

    // For a fresh engine (tests, restarts in one process).
    static void ResetForNewRun() {
        _instance = nullptr;
        applicationIsQuitting = false;
    }

protected:
    // The unqualified class name, as the log lines show it.
    static std::string typeName() { return T::kTypeName; }

    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};

}  // namespace game
