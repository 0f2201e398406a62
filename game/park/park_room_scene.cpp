#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "game/content/content.h"
#include "game/park/camera_control.h"
#include "game/park/park_room.h"

namespace game {
namespace {
using namespace engine;

float screenAspect() {
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 9.0f / 16.0f;
}

void buildRoomWithParkCamera(Scene&) {
    content::RegisterContent();
    BuildParkRoom();
    SetUpParkCamera(*GameObject::Create("Main Camera"), screenAspect());
}

// The free camera starts in the front left corner, looking across the room at the sofa.
void buildRoomWithFreeCamera(Scene&) {
    content::RegisterContent();
    BuildParkRoom();
    auto* camera = GameObject::Create("Main Camera");
    camera->setTag("MainCamera");
    camera->transform()->localPosition = {-3.6f, 1.5f, -3.6f};
    camera->transform()->setLocalEulerAngles({14, 38, 0});
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 40;
    camera->AddComponent<CameraControl>();
}
}  // namespace

void RegisterParkRoomScenes() {
    SceneManager::RegisterScene("ParkRoom", buildRoomWithParkCamera);
    SceneManager::RegisterScene("ParkRoomFly", buildRoomWithFreeCamera);
}

}  // namespace game
