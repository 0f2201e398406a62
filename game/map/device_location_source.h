#pragma once
// The map's location manager as the game runs it: positions come from the device's location
// provider (at most every 100 ms, at least `updateDistance` apart) instead of the kit's own
// looks, a no-positioning panel shows once per run when no position can be had, and while the
// magic boots run the location is steered with the direction control instead of the device.
#include "engine/core/game_object.h"
#include "kits/location/device_location_provider.h"
#include "kits/mapkit/location_manager.h"

#include <optional>

namespace game {

class DeviceLocationSource : public mapkit::LocationManager {
public:
    static constexpr double kMinFixInterval = 0.1;  // seconds
    static constexpr float kNoPositionDelay = 8;     // seconds after start

    bool useLocationServices = true;
    float updateDistance = 1;  // metres
    engine::Ref<engine::GameObject> Panel_NoGps;

    // Ends the boots' steering: the avatar goes back to the device's position, which is the
    // coordinate of scene position `pos` (where the boots were put on) unless the device reported
    // another one while the boots ran. That place becomes the current location and is announced.
    void StopMagicBoots(engine::Vector3 pos);
    // The player dismisses the notice (the demo location stays until a fix comes).
    void CloseNoGpsPanel();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) const override;

    // Whether the player has location services switched on (a source is configured and
    // answering).
    static bool LocationServicesEnabled();

protected:
    void OnEngineFix(const engine::LocationFix& fix) override;

private:
    void OnDeviceFix(const engine::LocationFix& fix);
    // A device fix taken into the map: the first ends the kit's own checks, one after the demo
    // location sets the origin anew, the others move the location.
    void applyDeviceFix(const engine::LocationFix& fix);
    void CheckForPosition();
    void ShowNoGpsPanel();
    void SteerWithBoots();

    kits::location::DeviceLocationProvider _provider;
    bool _deviceFixSeen = false;
    // The newest device fix the boots kept from the map.
    std::optional<engine::LocationFix> _fixDuringBoots;
};

}  // namespace game
