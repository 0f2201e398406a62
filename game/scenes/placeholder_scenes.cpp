/*
 * Registers scene names with one shared builder, which ignores the scene passed to it, so each
 * name listed gets the same minimal objects.
 */
#include "game/scenes/placeholder_scenes.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace game {
namespace {
using namespace engine;

void groundLightCamera(Scene&) {
    GameObject::Create("Ground")->transform()->localScale = {50, 0.1f, 50};
    auto* light = GameObject::Create("Directional Light");
    light->transform()->setEulerAngles({50, -30, 0});
    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    // Ten up and ten back from the origin, so LookAt tilts the camera 45 degrees down.
    camera->transform()->localPosition = {0, 10, -10};
    camera->transform()->LookAt(Vector3{0, 0, 0});
}
}  // namespace

void RegisterSceneNames() {
    for (const char* name : {"InDoorScene"})
        SceneManager::RegisterScene(name, groundLightCamera);
}

}  // namespace game
