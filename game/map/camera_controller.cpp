/*
 * Turns the change in distance between two touches into a camera height, then aims the camera at a
 * point that Awake reads once. The touch and pinch fields keep the latest measurement until the
 * next pinch.
 */
#include "game/map/camera_controller.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace game {
using engine::Input;

void CameraController::Awake() {
    // The target point is read once: moving `traget` later changes nothing.
    if (traget) tragetPos = traget->position();
    if (thisCamera) thisCameraTran = thisCamera->transform();
}

void CameraController::Update() {
    if (Input::touchCount() == 2) {
        touchZero = Input::GetTouch(0);
        touchOne = Input::GetTouch(1);
        const engine::PinchSpan span = engine::MeasurePinch(touchZero, touchOne);
        touchZeroPrevPos = span.previousA;
        touchOnePrevPos = span.previousB;
        prevTouchDeltaMag = span.previous;
        touchDeltaMag = span.current;
        deltaMagnitudediff = prevTouchDeltaMag - touchDeltaMag;
        if (thisCamera) {
            engine::Transform* t = thisCamera->transform();
            engine::Vector3 p = t->position();
            // Fingers moving apart lower the camera: a span growing from 100 to 140 pixels gives
            // -40, times 0.5 is -20, so height 50 becomes 30.
            p.y = engine::Mathf::Clamp(p.y + deltaMagnitudediff * perspectiveZoomSpeed, maxpositionY, minpositionY);
            t->setPosition(p);
        }
    }
    // Aims after the height has changed, so the rotation fits this frame's position.
    if (thisCameraTran) thisCameraTran->LookAt(tragetPos);
}

void CameraController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("perspectiveZoomSpeed", perspectiveZoomSpeed);
    v.Field("maxpositionY", maxpositionY);
    v.Field("minpositionY", minpositionY);
}

}  // namespace game
