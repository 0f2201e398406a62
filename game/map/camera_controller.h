#pragma once
// Two-finger pinch zoom for a perspective camera: the camera rises and sinks between two
// heights and keeps looking at a point of the scene taken when it is created.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

class CameraController : public engine::Component {
public:
    float perspectiveZoomSpeed = 0.5f;  // height change per pixel of pinch
    engine::Ref<engine::Camera> thisCamera;
    engine::Ref<engine::Transform> traget;
    engine::Touch touchZero, touchOne;
    engine::Vector2 touchZeroPrevPos{0, 0}, touchOnePrevPos{0, 0};
    float prevTouchDeltaMag = 0;
    float touchDeltaMag = 0;
    float deltaMagnitudediff = 0;
    engine::Ref<engine::Transform> thisCameraTran;
    engine::Vector3 tragetPos{0, 0, 0};
    float maxpositionY = 15;  // the lowest height (the clamp's lower bound, whatever the name says)
    float minpositionY = 69;  // the highest height

    void Awake() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
