/*
 * Turns pointer drags into a rotation about the object's own axis and two-finger pinches into a
 * camera move. Update reads the input each frame: a press records the starting angle and rotation,
 * and later moves are measured against that pair, so dragStart has to come before dragMove. The
 * compass is written last, after this frame's turn.
 */
#include "game/catch/talvik_rotate.h"

#include "engine/core/fields.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

namespace game {
using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Degrees from the object's place on the screen to the pointer. With no main camera the angle is
// taken from the screen's origin.
float TalvikRotate::pointerAngle(const Vector2& pointer) const {
    engine::Camera* cam = engine::Camera::main();
    Vector3 at = cam ? cam->WorldToScreenPoint(transform()->position()) : Vector3{0};
    return std::atan2(pointer.y - at.y, pointer.x - at.x) * engine::Mathf::Rad2Deg;
}

void TalvikRotate::dragStart(const Vector2& pointer) {
    originalRotation = transform()->rotation();
    startAngle = pointerAngle(pointer);
}

void TalvikRotate::dragMove(const Vector2& pointer) {
    float a = pointerAngle(pointer);
    engine::Quaternion q = glm::angleAxis(glm::radians(a - startAngle), transform()->up());
    float yaw = glm::degrees(glm::eulerAngles(q)).y;
    engine::Quaternion yawOnly = glm::quat(glm::radians(Vector3{0, yaw, 0}));
    // Built on the rotation saved at the press, not on the current one: the angle already covers
    // the whole drag and would otherwise be added again each frame.
    transform()->setRotation(originalRotation * yawOnly);
}

void TalvikRotate::Update() {
    if (Input::mousePresent()) {
        if (Input::GetMouseButtonDown(0)) dragStart(Input::mousePosition());
        if (Input::GetMouseButton(0)) dragMove(Input::mousePosition());
    }
    // The mouse is finger 0 too: its drag was read above.
    if (!Input::mousePresent()) {
        if (Input::touchCount() == 1) {
            const engine::Touch t = Input::GetTouch(0);
            if (t.phase == TouchPhase::Began) dragStart(t.position);
            else if (t.phase == TouchPhase::Moved) dragMove(t.position);
        }
    }
    // Outside the mouse check, so a pinch works whether or not a mouse is present.
    if (Input::touchCount() == 2) Pinch(Input::GetTouch(0), Input::GetTouch(1));
    if (compass) compass->setEulerAngles({compassEulerAngles.x, compassEulerAngles.y, transform()->eulerAngles().y});
}

void TalvikRotate::Pinch(const engine::Touch& a, const engine::Touch& b) {
    const engine::PinchSpan span = engine::MeasurePinch(a, b);
    prevTouchDeltaMag = span.previous;
    touchDeltaMag = span.current;
    deltaMagnitudediff = prevTouchDeltaMag - touchDeltaMag;
    // Positive when the fingers close. Spans of 200 then 190 at speed 0.5 give k = 5: pitch and
    // height rise by 5, yaw falls by about 0.83, depth rises by 0.625.
    const float k = deltaMagnitudediff * perspectiveZoomSpeed;
    if (!thisCameraTran || k == 0) return;
    // Yaw and depth take their share of this frame's change only; scaling the whole value
    // each frame would pin them to their lower bounds.
    Vector3 e = thisCameraTran->localEulerAngles();
    Vector3 p = thisCameraTran->localPosition;
    // std::clamp needs the lower bound first, hence max before min here, but not for the yaw.
    thisCameraTran->setLocalEulerAngles({std::clamp(e.x + k, maxRotateX, minRotateX),
                                         std::clamp(e.y - k * kYawShare, minRotateY, maxRotateY), e.z});
    thisCameraTran->localPosition = {p.x, std::clamp(p.y + k, maxpositionY, minpositionY),
                                     std::clamp(p.z + k * kDepthShare, maxpositionZ, minpositionZ)};
}

void TalvikRotate::VisitFields(engine::FieldVisitor& v) const {
    v.Field("perspectiveZoomSpeed", perspectiveZoomSpeed);
    v.Field("startAngle", startAngle);
    v.Field("deltaMagnitudediff", deltaMagnitudediff);
}

}  // namespace game
