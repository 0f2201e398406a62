#include "game/catch/animal_camera_controller.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"

namespace game {

// The encounter is seen (and pressed) through the camera this sits on while it is shown;
// hiding it hands the view back to the map's camera.
void AnimalCameraController::OnEnable() {
    if (auto* cam = GetComponent<engine::Camera>()) engine::Camera::SetMain(cam);
}

void AnimalCameraController::Start() {
    engine::Input::gyro().setEnabled(true);
    engine::Input::gyro().setUpdateInterval(kGyroInterval);
}

void AnimalCameraController::Update() {
    // The rate is radians per second: this frame turns by its share in degrees.
    const engine::Vector3 r = engine::Input::gyro().rotationRateUnbiased();
    const float scale = engine::Mathf::Rad2Deg * engine::Time::deltaTime();
    transform()->Rotate(engine::Vector3{-r.x, -r.y, 0} * scale);
    temp = transform()->eulerAngles();
    transform()->setEulerAngles({temp.x, temp.y, 0});
}

void AnimalCameraController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("temp", temp);
}

}  // namespace game
