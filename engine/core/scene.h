#pragma once
// A scene: the root objects built by one registered builder. The engine keeps the active scene,
// the persistent scene ("DontDestroyOnLoad") and at most one scene being loaded in the background.
#include "engine/core/tag_index.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    // Activated: its objects are live and findable.
    bool isLoaded() const { return isLoaded_; }
    int handle() const { return handle_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::vector<GameObject*> GetRootGameObjects() const;

    template <typename F>
    void ForEachObject(F&& visit, bool includeInactive = true) const;

    // The active scene first, then the persistent one.
    static std::vector<Scene*> LoadedScenes();

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    std::string name_;
    bool isLoaded_ = false;
    int handle_ = 0;
    TagIndex tags_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
namespace detail {
template <typename F>
void visitTree(GameObject* o, F& visit, bool includeInactive) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    visit(o);
    // Index loop: a visitor may add children.
    for (size_t i = 0; i < o->children().size(); ++i) visitTree(o->children()[i].get(), visit, includeInactive);
}
}  // namespace detail

template <typename F>
void Scene::ForEachObject(F&& visit, bool includeInactive) const {
    for (size_t i = 0; i < roots_.size(); ++i) detail::visitTree(roots_[i].get(), visit, includeInactive);
}
}  // namespace engine
