#pragma once
// The one way to keep the first instance of a manager that lives for the whole run. Called
// from the manager's Awake with its documented `Instance` handle: the first to wake takes the
// handle and moves to the persistent scene; a later copy (a start-up scene opened again) destroys
// its own object and gets false, so its Awake stops there. The handle empties by itself when the
// kept instance is destroyed (a new engine, a test), so nothing has to reset it.
#include "engine/core/engine.h"

namespace game {

template <typename T>
bool KeepFirstInstance(engine::Ref<T>& instance, T* self) {
    if (instance && instance.get() != self) {
        engine::Destroy(self->gameObject());
        return false;
    }
    instance = engine::Ref<T>(self);
    engine::DontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace game
