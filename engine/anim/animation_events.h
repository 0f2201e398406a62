#pragma once
// Named operations that clips may call: a component type exposes an operation under a name once
// (at registration time), and a clip event with that name calls it on every component of the
// animated object that has it, enabled or not, as the classic engine does.
#include "engine/core/component.h"

#include <functional>
#include <string>
#include <typeindex>

namespace engine {

class GameObject;

class AnimationEvents {
public:
    template <typename C>
    static void Expose(const std::string& name, void (C::*operation)()) {
        add(name, typeid(C), [operation](Component* c) {
            auto* target = dynamic_cast<C*>(c);
            if (target) (target->*operation)();
            return target != nullptr;
        });
    }
    // Calls `name` on the live components of `target` that expose it; returns how many did.
    // None doing so is logged: a clip that calls into nothing is a broken asset.
    static int Send(GameObject* target, const std::string& name);

private:
    static void add(const std::string& name, std::type_index type, std::function<bool(Component*)> call);
};

}  // namespace engine
