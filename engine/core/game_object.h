#pragma once
// An object in a scene: name, tag, layer, active flag, a Transform, components and children.
// Its scene owns it; Destroy removes it at the end of the frame.
#include "engine/core/component.h"
#include "engine/core/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates an object in the scene being built, or else the active scene; under `parent` if given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;
    std::string DebugName() const override { return "GameObject '" + name + "'"; }

    std::string name;
    int layer = 0;

    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parentObject() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // "Parent/Child" from the scene root.
    std::string path() const;
    // Name of the template this object was instantiated from ("" if none).
    const std::string& templateName() const { return templateName_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Component::TickFlags& f = tickFlagsOf(*c);
        // A hook counts as overridden when the type (or a base below Component) declares it.
        f.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        f.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        f.gui = !std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
        attach(std::move(owned));
        return c;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first; inactive ones only if asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // This object or its nearest ancestor that has one.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Active objects of the loaded scenes (the active scene first), in hierarchy order. A search
    // by tag reads the scenes' indexes of tagged objects.
    static GameObject* Find(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Changes whenever any object gains or loses a component or a child, or a child moves: what
    // a search of a tree found stays what it would find while the number is the same (apart from
    // the active, enabled and destroyed flags, which a caller keeping the result checks itself).
    static uint64_t StructureVersion() { return structureVersion_; }
    // Visits every object of the loaded scenes (active or not), in hierarchy order.
    template <typename F>
    static void ForEachObject(F&& visit, bool includeInactive = true);

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class Prefabs;
    GameObject(std::string n, Scene* scene);
    static Component::TickFlags& tickFlagsOf(Component& c) { return c.tick_; }
    void attach(std::unique_ptr<Component> c);
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->collectInChildren(out, includeInactive);
    }
    void updateActiveInHierarchy();
    void setSceneRecursive(Scene* s);
    // Whether a walk of the loaded scenes' active objects reaches this one: it and every parent
    // active (a parent's flag changes before its children's while hooks run).
    bool reachedByActiveWalk() const;
    // The subtree left its scene's tree (destroyed): its tags leave the scene's index.
    void unindexTags();
    // Whether this subtree holds an object in its scene's tag index.
    bool holdsTagged() const;

    static void structureChanged() { ++structureVersion_; }
    static inline uint64_t structureVersion_ = 1;

    std::string tag_ = "Untagged";
    bool tagIndexed_ = false;
    std::string templateName_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Component look-ups forward to the object.
template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <typename T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }

// Moves the object's root into the persistent scene, which survives every scene load.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "engine/core/scene.h"

namespace engine {
template <typename F>
void GameObject::ForEachObject(F&& visit, bool includeInactive) {
    for (Scene* s : Scene::LoadedScenes()) s->ForEachObject(visit, includeInactive);
}

// Components of a type on the active objects of the loaded scenes.
template <typename T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    GameObject::ForEachObject([&](GameObject* o) {
        for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }, false);
    return out;
}
template <typename T>
T* FindObjectOfType() {
    T* found = nullptr;
    GameObject::ForEachObject([&](GameObject* o) {
        if (!found) found = o->GetComponent<T>();
    }, false);
    return found;
}
}  // namespace engine
