#pragma once
// GetComponentsInChildren<T>() for a search repeated every frame over trees that rarely change:
// each object's tree is searched once and kept until any object anywhere gains or loses a
// component or a child; every call still checks the active and destroyed flags, so it returns
// what a fresh search would.
#include "engine/core/game_object.h"

#include <unordered_map>
#include <vector>

namespace engine {

template <typename T>
class ComponentsInChildrenCache {
public:
    // What o->GetComponentsInChildren<T>() returns now; valid until the next call.
    const std::vector<T*>& Of(const GameObject* o) {
        if (version_ != GameObject::StructureVersion()) {
            trees_.clear();
            version_ = GameObject::StructureVersion();
        }
        auto [it, fresh] = trees_.try_emplace(o);
        if (fresh) it->second = o->GetComponentsInChildren<T>(true);
        found_.clear();
        for (T* c : it->second)
            if (!c->destroyPending() && reached(c->gameObject(), o)) found_.push_back(c);
        return found_;
    }

private:
    // The search from `top` reaches `o` (in its tree) through active objects only.
    static bool reached(const GameObject* o, const GameObject* top) {
        for (;; o = o->parentObject()) {
            if (!o->activeInHierarchy()) return false;
            if (o == top) return true;
        }
    }

    uint64_t version_ = 0;
    std::unordered_map<const GameObject*, std::vector<T*>> trees_;
    std::vector<T*> found_;
};

}  // namespace engine
