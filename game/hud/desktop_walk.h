#pragma once
// Walking without a device position (the demo location or a fixed --location): the arrow keys
// and W A S D (or a gamepad's stick) move the player's location at walking pace, away from the
// map camera for "up", in half-second steps, each of which the avatar walks like a location
// report. Nothing moves while a device gives the position, while the magic boots steer (the
// same keys steer them), during a catch, a close-up or a modal, or before the map has a place.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"

namespace game {

class DeviceLocationSource;
class MapHud;

class DesktopWalk : public engine::Component {
public:
    static constexpr float kWalkingPace = 1.4f;  // metres per second
    static constexpr float kStepSeconds = 0.5f;  // the avatar's walk to a new position

    engine::Ref<DeviceLocationSource> location;
    engine::Ref<MapHud> hud;

    void Start() override;
    void Update() override;
    // Whether the keys walk now.
    bool CanWalk() const;
    // Whether the position comes from a device (gpsd, or the script's `fix`).
    static bool HasDevicePosition(const DeviceLocationSource& location);
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void step(engine::Vector2 input);
    bool held_ = false;
    float sinceStep_ = 0;
    int steps_ = 0;
};

}  // namespace game
