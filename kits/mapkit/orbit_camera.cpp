/*
 * Keeps a camera on a sphere around the followed transform, with yaw and distance changed by
 * dragging, pinching and the wheel while input leaves pitch alone. Input handlers only change
 * these values; Place then turns them into a position and a view direction, at the end of each
 * LateUpdate.
 */
#include "kits/mapkit/orbit_camera.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/script/field_writer.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace mapkit {
using engine::Input;
using engine::Vector2;
using engine::Vector3;

void OrbitCamera::Awake() {
    _startYaw = yaw;
    // Clamped before it is remembered, so Reset returns to a distance within the limits.
    _startDistance = distance = std::clamp(distance, minDistance, maxDistance);
    Place();
}

void OrbitCamera::Reset() {
    yaw = _startYaw;
    distance = _startDistance;
    _pressed = _dragging = false;
    Place();
}

void OrbitCamera::SetDistance(float d) { distance = std::clamp(d, minDistance, maxDistance); }

void OrbitCamera::Place() {
    const Vector3 target = follow ? follow->position() : Vector3{0, 0, 0};
    // With yaw 0, pitch 45 and distance 10 the offset is about (0, 7.07, -7.07): above the target,
    // looking along +z.
    const float p = pitch * engine::Mathf::Deg2Rad, y = yaw * engine::Mathf::Deg2Rad;
    // Behind the avatar (against the view direction) and up.
    const Vector3 offset{-std::sin(y) * std::cos(p) * distance, std::sin(p) * distance,
                         -std::cos(y) * std::cos(p) * distance};
    transform()->setPosition(target + offset);
    transform()->LookAt(target);
}

void OrbitCamera::handleDrag() {
    if (Input::touchCount() >= 2) {
        // Ends the drag for good: the finger left after a pinch turns nothing until a new press.
        _pressed = _dragging = false;
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        _pressed = true;
        _dragging = false;
        _pressAt = Input::mousePosition();
        _lastX = _pressAt.x;
        // Decided once at the press, so a drag begun on a widget stays blocked after leaving it.
        _blocked = engine::UI::IsPointerOverWidget(_pressAt);
    }
    if (!_pressed) return;
    if (!Input::GetMouseButton(0)) {
        _pressed = _dragging = false;
        return;
    }
    if (_blocked) return;
    const Vector2 at = Input::mousePosition();
    if (!_dragging && std::abs(at.x - _pressAt.x) >= dragThreshold) _dragging = true;
    if (_dragging) yaw = std::fmod(yaw + (at.x - _lastX) * degreesPerPixel, 360.0f);
    // Updated below the threshold too, so the view does not jump when dragging starts: with a
    // threshold of 10 and steps of 4 pixels, the third step turns by 4, not 12.
    _lastX = at.x;
}

void OrbitCamera::handlePinch() {
    if (Input::touchCount() != 2) {
        // Zero means no earlier measurement, so a pinch's first frame only records the spread.
        _pinchDistance = 0;
        return;
    }
    const auto a = Input::GetTouch(0), b = Input::GetTouch(1);
    const float now = glm::length(a.position - b.position);
    // Spreading the fingers from 100 to 200 halves the distance.
    if (_pinchDistance > 0 && now > 0 && !engine::UI::IsPointerOverWidget(a.position)) SetDistance(distance * _pinchDistance / now);
    _pinchDistance = now;
}

void OrbitCamera::LateUpdate() {
    handleDrag();
    handlePinch();
    const float wheel = Input::mouseScrollDelta().y;
    // A power makes equal steps up and down cancel out, short of the limits: with wheelZoom 0.1,
    // +1 multiplies by 0.9 and -1 divides by it.
    if (wheel != 0 && !engine::UI::IsPointerOverWidget()) SetDistance(distance * std::pow(1 - wheelZoom, wheel));
    Place();
}

void OrbitCamera::DumpFields(engine::FieldWriter& w) const {
    w.Field("pitch", pitch);
    w.Field("yaw", yaw);
    w.Field("distance", distance);
}

}  // namespace mapkit
