#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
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

// A few cats on their grid places, facing the camera as a picked one does, to judge the
// room's scale by.
void placeSomeCats() {
    for (int id : {0, 3, 5, 13, 20}) {
        const Vector3 at = kParkCatGridOrigin + Vector3{0.2f * static_cast<float>(id % 6), 0, 0.2f * static_cast<float>(id / 6)};
        Instantiate(Resources::Load(content::AnimalPath(id)), at, Quat::Euler(0, 180, 0));
    }
}

void buildRoomWithParkCamera(Scene&) {
    content::RegisterContent();
    BuildParkRoom();
    placeSomeCats();
    SetUpParkCamera(*GameObject::Create("Main Camera"), screenAspect());
}

// The free camera starts in the front left corner, looking across the room at the sofa.
void buildRoomWithFreeCamera(Scene&) {
    content::RegisterContent();
    BuildParkRoom();
    placeSomeCats();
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
