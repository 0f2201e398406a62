/*
 * Frees a scene and lists its roots as pointers the scene still owns.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace engine {

Scene::~Scene() {
    // Closed first, so tag removals during the teardown return at once.
    tags_.Close();
    roots_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

std::vector<Scene*> Scene::LoadedScenes() { return Engine::Get().loadedScenes(); }

}  // namespace engine
