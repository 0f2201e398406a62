#pragma once
// The map view's camera: looks down on the avatar at a tilt, orbits it when the player drags
// sideways and zooms with a pinch or the mouse wheel within `minDistance`..`maxDistance`.
// Drags and pinches that start on a widget belong to the UI.
//
// Framing: the avatar shows in the middle of `viewArea` (the part of the viewport the HUD leaves
// free), and the camera never comes nearer than the distance at which everything within
// `keepInViewRadius` of the avatar, up to `keepInViewHeight`, projects inside that area: what is
// in reach is never under the HUD or off screen, whatever the window's shape or the zoom.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"

#include <algorithm>
#include <array>

namespace engine {
class Camera;
}

namespace mapkit {

class OrbitCamera : public engine::Component {
public:
    engine::Ref<engine::Transform> follow;  // the avatar
    float pitch = 52;                        // degrees down from the horizon
    float yaw = 0;                           // degrees; 0 looks north (+z)
    float distance = 150;                    // scene units from the avatar
    float minDistance = 60;
    float maxDistance = 250;
    float degreesPerPixel = 0.3f;            // sideways drag
    float wheelZoom = 0.15f;                 // share of the distance per wheel notch
    float dragThreshold = 8;                 // pixels before a press becomes a drag (taps stay taps)
    engine::Rect viewArea{0, 0, 1, 1};       // viewport share (0..1, bottom left) left free by the HUD
    float keepInViewRadius = 0;              // ground radius around the avatar kept in view (0: none)
    float keepInViewHeight = 0;              // how tall what stands in that radius is

    // The nearest distance that keeps the radius in the view area (0 without a radius), as of
    // the last placement.
    float fitDistance() const { return _fit; }
    // The distance the camera stands at: the player's zoom, or nearer than that never.
    float viewDistance() const { return std::max(distance, _fit); }

    // Back to the starting view (the magic boots start from a known view).
    void Reset();
    void SetDistance(float d);
    // Places the camera for the current yaw, pitch and distance.
    void Place();

    void Awake() override;
    void LateUpdate() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void handleDrag();
    void handlePinch();
    void frame(engine::Camera* cam, engine::Vector3 target);
    bool fits(const engine::Camera& cam, engine::Vector3 target, float d) const;
    engine::Vector3 offsetAt(float d) const;
    float _fit = 0;
    // What the fit was worked out for: it depends on neither the yaw nor where the avatar is.
    std::array<float, 12> _fitFor{};
    float _startYaw = 0, _startDistance = 150;
    bool _pressed = false, _dragging = false, _blocked = false;
    engine::Vector2 _pressAt{0, 0};
    float _lastX = 0;
    float _pinchDistance = 0;
};

}  // namespace mapkit
