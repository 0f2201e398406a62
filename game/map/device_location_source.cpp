/*
 * Feeds the base location manager with positions from the device provider, or from the direction
 * control while the magic boots are on. Start registers the callback and Update ticks the
 * provider; a fix then goes through OnDeviceFix to applyDeviceFix, which moves the location or
 * replaces the demo origin. While the boots run, fixes wait in _fixDuringBoots until
 * StopMagicBoots takes them up. If no origin exists in time, the demo location fills in.
 */
#include "game/map/device_location_source.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/core/game_data_manager.h"
#include "kits/location/location_sources.h"
#include "kits/touch/touch_input.h"

namespace game {
using kits::touch::TouchInput;

bool DeviceLocationSource::LocationServicesEnabled() { return kits::location::LocationSources::ServicesEnabled(); }

void DeviceLocationSource::Start() {
    LocationManager::Start();
    if (Panel_NoGps) Panel_NoGps->SetActive(false);
    if (motionMode != mapkit::MotionMode::Positioning) return;
    if (useLocationServices) {
        // The callback captures this object, so OnDestroy has to stop the tracking.
        _provider.StartTracking(kMinFixInterval, updateDistance, [this](const engine::LocationFix& fix) { OnDeviceFix(fix); });
        // The provider hands over the last known position at once; a reloaded scene that already
        // follows the player needs no look-out.
        if (!hasOrigin()) {
            // With services off there is nothing to wait for, so the notice comes at once;
            // otherwise a fix has 8 seconds to arrive.
            if (!LocationServicesEnabled()) ShowNoGpsPanel();
            else Invoke(&DeviceLocationSource::CheckForPosition, kNoPositionDelay);
        }
    } else if (!hasOrigin()) {
        Invoke(&DeviceLocationSource::CheckForPosition, kNoPositionDelay);
    }
}

void DeviceLocationSource::OnDestroy() { _provider.StopTracking(); }

void DeviceLocationSource::Update() {
    // Unscaled time keeps the provider's clock independent of the game's time scale.
    _provider.Tick(engine::Time::unscaledTimeAsDouble());
    LocationManager::Update();
    if (GameDataManager::Instance() && GameDataManager::Instance()->IsUseMagicBoots) SteerWithBoots();
}

void DeviceLocationSource::OnDeviceFix(const engine::LocationFix& fix) {
    auto* gdm = GameDataManager::Instance();
    if (gdm && gdm->IsUseMagicBoots) {
        _fixDuringBoots = fix;
        return;
    }
    applyDeviceFix(fix);
}

void DeviceLocationSource::applyDeviceFix(const engine::LocationFix& fix) {
    if (!_deviceFixSeen) {
        // From now on positions come from the provider only.
        _deviceFixSeen = true;
        IsUseEngineGPS = false;
        tempTime = 0;
    }
    const mapkit::GeoCoordinate c{fix.latitude, fix.longitude};
    if (IsShowMap) {
        // The demo location stood in for the player: the real position takes over the map.
        IsShowMap = false;
        if (Panel_NoGps) Panel_NoGps->SetActive(false);
        // The demo place may be far from the player, so the origin itself is replaced. IsShowMap
        // is already cleared, so the next fix goes to ApplyLocation.
        SetOriginFrom(c);
        return;
    }
    if (Panel_NoGps && Panel_NoGps->activeSelf()) Panel_NoGps->SetActive(false);
    ApplyLocation(c);
}

void DeviceLocationSource::OnEngineFix(const engine::LocationFix& fix) {
    auto* gdm = GameDataManager::Instance();
    // Unlike device fixes, these are dropped during the boots' run, not kept for later.
    if (gdm && gdm->IsUseMagicBoots) return;
    LocationManager::OnEngineFix(fix);
}

void DeviceLocationSource::CheckForPosition() {
    if (hasOrigin()) return;
    ShowNoGpsPanel();
}

void DeviceLocationSource::ShowNoGpsPanel() {
    auto* gdm = GameDataManager::Instance();
    if (gdm && gdm->IsFirstShowNoGps) {
        gdm->IsFirstShowNoGps = false;
        if (Panel_NoGps) Panel_NoGps->SetActive(true);
        engine::Log::Info("Location: no positioning; the no-positioning panel shows");
    }
    // Not tied to the once-per-run flag: a later scene without an origin still gets the demo
    // location, just without the panel.
    if (!hasOrigin()) ShowDemoLocation();
}

void DeviceLocationSource::SteerWithBoots() {
    if (!hasOrigin()) return;
    const engine::Vector2 d = TouchInput::direction();
    const auto device = TouchInput::activeDevice();
    if (device != kits::touch::DeviceKind::Placeholder && device != kits::touch::DeviceKind::TouchStick &&
        TouchInput::touchControlsEnabled())
        TouchInput::SetTouchControlsEnabled(false);
    // The control's x and y become scene x and z: a direction of {0, 1} asks for a place one scene
    // unit further along z.
    const engine::Vector3 at = ToScene(currentLocation()) + engine::Vector3{d.x, 0, d.y};
    MoveTo(ToGeo(at));
}

void DeviceLocationSource::CloseNoGpsPanel() {
    if (Panel_NoGps) Panel_NoGps->SetActive(false);
}

void DeviceLocationSource::StopMagicBoots(engine::Vector3 pos) {
    if (!_fixDuringBoots) {
        AnnounceLocation(ToGeo(pos));
        return;
    }
    // The device moved meanwhile: its newest fix is where the player is.
    const engine::LocationFix fix = *_fixDuringBoots;
    // Cleared so that the next boots run starts without an old fix. The copy goes straight to
    // applyDeviceFix, because OnDeviceFix would store it again if the boots flag were still set.
    _fixDuringBoots.reset();
    applyDeviceFix(fix);
}

void DeviceLocationSource::VisitFields(engine::FieldVisitor& v) const {
    LocationManager::VisitFields(v);
    v.Field("useLocationServices", useLocationServices);
    v.Field("updateDistance", updateDistance);
}

}  // namespace game
