#pragma once
// The map view's camera: looks down on the avatar at a tilt, orbits it when the player drags
// sideways and zooms with a pinch or the mouse wheel within `minDistance`..`maxDistance`.
// Drags and pinches that start on a widget belong to the UI.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"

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

    // Back to the starting view (the magic boots start from a known view).
    void Reset();
    void SetDistance(float d);
    // Places the camera for the current yaw, pitch and distance.
    void Place();

    void Awake() override;
    void LateUpdate() override;
    void DumpFields(engine::FieldWriter& w) const override;

private:
    void handleDrag();
    void handlePinch();
    float _startYaw = 0, _startDistance = 150;
    bool _pressed = false, _dragging = false, _blocked = false;
    engine::Vector2 _pressAt{0, 0};
    float _lastX = 0;
    float _pinchDistance = 0;
};

}  // namespace mapkit
