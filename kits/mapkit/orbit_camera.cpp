/*
 * Keeps a camera at a tilt around the followed transform. Each LateUpdate turns drag, pinch and
 * wheel input into changes of yaw and distance, and Place turns those into a position. Place calls
 * frame first, because frame shifts the lens towards the free area and works out _fit, the lower
 * bound that viewDistance applies to the player's distance. The search projects sample points
 * through fits, and its result is kept until an input changes.
 */
#include "kits/mapkit/orbit_camera.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace mapkit {
using engine::Input;
using engine::Vector2;
using engine::Vector3;

void OrbitCamera::Awake() {
    _startYaw = yaw;
    _startDistance = distance = std::clamp(distance, minDistance, maxDistance);
    Place();
}

void OrbitCamera::Reset() {
    yaw = _startYaw;
    distance = _startDistance;
    // A press still held is forgotten too, so it cannot turn the restored view; the next turn
    // needs a new button press.
    _pressed = _dragging = false;
    Place();
}

void OrbitCamera::SetDistance(float d) {
    // Zooming in past the framing rule would only leave a dead stretch of the wheel.
    const float nearest = std::max(minDistance, std::min(_fit, maxDistance));
    // With a fit of 90 and a range of 60 to 250, asking for 70 gives 90. With a fit of 300 the
    // distance stays at 250 and viewDistance still returns 300.
    distance = std::clamp(d, nearest, maxDistance);
}

Vector3 OrbitCamera::offsetAt(float d) const {
    // The three parts make a vector of length d: at yaw 0, pitch 52 and d 150 it is about (0, 118,
    // -92).
    const float p = pitch * engine::Mathf::Deg2Rad, y = yaw * engine::Mathf::Deg2Rad;
    // Behind the avatar (against the view direction) and up.
    return {-std::sin(y) * std::cos(p) * d, std::sin(p) * d, -std::cos(y) * std::cos(p) * d};
}

void OrbitCamera::Place() {
    const Vector3 target = follow ? follow->position() : Vector3{0, 0, 0};
    frame(GetComponent<engine::Camera>(), target);
    transform()->setPosition(target + offsetAt(viewDistance()));
    transform()->LookAt(target);
}

namespace {
engine::Rect usableArea(engine::Rect a) {
    // A HUD that leaves less than a tenth of the screen still gets a view of that tenth.
    constexpr float kLeast = 0.1f;
    a.x = std::clamp(std::isfinite(a.x) ? a.x : 0.0f, 0.0f, 1 - kLeast);
    a.y = std::clamp(std::isfinite(a.y) ? a.y : 0.0f, 0.0f, 1 - kLeast);
    a.width = std::clamp(std::isfinite(a.width) ? a.width : 1.0f, kLeast, 1 - a.x);
    a.height = std::clamp(std::isfinite(a.height) ? a.height : 1.0f, kLeast, 1 - a.y);
    return a;
}
}  // namespace

void OrbitCamera::frame(engine::Camera* cam, Vector3 target) {
    if (!cam) {
        _fit = 0;
        return;
    }
    const engine::Rect a = usableArea(viewArea);
    // Maps the middle of the area from 0..1 to -1..1: x 0.25 with width 0.75 has its middle at
    // 0.625 and gives a shift of 0.25.
    cam->lensShift = {2 * (a.x + a.width / 2) - 1, 2 * (a.y + a.height / 2) - 1};
    if (!(keepInViewRadius > 0)) {
        _fit = 0;
        return;
    }
    const std::array<float, 12> inputs{a.x,   a.y,   a.width,          a.height,         cam->aspect(), cam->fieldOfView,
                                       cam->nearClipPlane, pitch, keepInViewRadius, keepInViewHeight, minDistance,   maxDistance};
    // A fit of 0 means none is held, as after the radius was switched off, so equal inputs alone
    // do not skip the search.
    if (inputs == _fitFor && _fit > 0) return;
    _fitFor = inputs;
    // Farther always fits better; the nearest fitting distance is found by halving.
    float nearFails = minDistance, farFits = std::max(maxDistance, minDistance) * 8;
    if (fits(*cam, target, nearFails)) {
        _fit = nearFails;
        return;
    }
    if (!fits(*cam, target, farFits)) {
        _fit = farFits;
        return;
    }
    // Between 60 and 2000 it takes 16 halvings to get within 0.05. The upper end is kept because
    // it has been tested to fit.
    for (int i = 0; i < 24 && farFits - nearFails > 0.05f; ++i) {
        const float mid = (nearFails + farFits) / 2;
        (fits(*cam, target, mid) ? farFits : nearFails) = mid;
    }
    _fit = farFits;
}

bool OrbitCamera::fits(const engine::Camera& cam, Vector3 target, float d) const {
    constexpr int kSamples = 32;
    const engine::Rect a = usableArea(viewArea);
    const Vector3 eye = target + offsetAt(d);
    const engine::Quaternion turn = engine::Quat::LookRotation(target - eye);
    const engine::Matrix4 toClip = cam.projectionMatrix() *
                                   glm::affineInverse(glm::translate(engine::Matrix4(1), eye) * glm::mat4_cast(turn));
    // The samples are corners of a polygon around the circle: pushed out so it holds the circle.
    const float r = keepInViewRadius / std::cos(engine::Mathf::PI / kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const float angle = 2 * engine::Mathf::PI * static_cast<float>(i) / kSamples;
        for (float h : {0.0f, std::max(0.0f, keepInViewHeight)}) {
            const engine::Vector4 clip = toClip * engine::Vector4(target + Vector3{r * std::cos(angle), h, r * std::sin(angle)}, 1);
            // Checked before the division: a point behind the eye would otherwise be mirrored into
            // the picture.
            if (clip.w <= cam.nearClipPlane) return false;
            const float vx = (clip.x / clip.w + 1) / 2, vy = (clip.y / clip.w + 1) / 2;
            if (vx < a.x || vx > a.x + a.width || vy < a.y || vy > a.y + a.height) return false;
        }
    }
    return true;
}

void OrbitCamera::handleDrag() {
    if (Input::touchCount() >= 2) {
        // The finger left over after a pinch must not go on turning the view.
        _pressed = _dragging = false;
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        _pressed = true;
        _dragging = false;
        _pressAt = Input::mousePosition();
        _lastX = _pressAt.x;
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
    // Kept up below the threshold as well, so the view does not jump when the press becomes a
    // drag.
    _lastX = at.x;
}

void OrbitCamera::handlePinch() {
    if (Input::touchCount() != 2) {
        _pinchDistance = 0;
        return;
    }
    const auto a = Input::GetTouch(0), b = Input::GetTouch(1);
    const float now = glm::length(a.position - b.position);
    // Fingers moving from 100 to 200 pixels apart halve the distance; the first frame of a pinch
    // only records the spread.
    if (_pinchDistance > 0 && now > 0 && !engine::UI::IsPointerOverWidget(a.position)) SetDistance(distance * _pinchDistance / now);
    _pinchDistance = now;
}

void OrbitCamera::LateUpdate() {
    handleDrag();
    handlePinch();
    const float wheel = Input::mouseScrollDelta().y;
    // A wheel value of 1 multiplies by 0.85 and -1 divides by it, so 150 goes to 127.5 and back.
    if (wheel != 0 && !engine::UI::IsPointerOverWidget()) SetDistance(distance * std::pow(1 - wheelZoom, wheel));
    Place();
}

void OrbitCamera::VisitFields(engine::FieldVisitor& v) const {
    v.Field("pitch", pitch);
    v.Field("yaw", yaw);
    v.Field("distance", distance);
    v.ShowIf(keepInViewRadius > 0, "fitDistance", _fit);
}

}  // namespace mapkit
