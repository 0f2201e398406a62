/*
 * Keeps where the map is centred and where the player is, and tells listeners when either changes.
 * Positions enter through ApplyLocation, from callers or from Update's timed look at the engine's
 * location service; the first valid one fixes the origin and later ones only move the current
 * location. All of that lives in one run state outside the component, so a manager in a reloaded
 * scene starts with the old origin and Start announces it again.
 */
#include "kits/mapkit/location_manager.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "kits/mapkit/map_config.h"

#include <fmt/format.h>

namespace mapkit {
namespace {
LocationRunState& state() { return engine::Services::Get<LocationRunState>(); }
}  // namespace

LocationRunState& LocationManager::Run() { return state(); }
// Assigns a fresh state in place, so the reference from Run() stays good. No event fires, and
// hasOrigin() is false afterwards.
void LocationManager::ResetRun() { state() = {}; }

void LocationManager::Install() {
    engine::Services::Add({"location manager", [] { ResetRun(); }});
}

bool LocationManager::hasOrigin() const { return state().originFix.has_value(); }
GeoCoordinate LocationManager::origin() const { return state().origin; }
// Without an origin this is a default coordinate, not an error, so check hasOrigin() first.
GeoCoordinate LocationManager::originFix() const { return state().originFix.value_or(GeoCoordinate{}); }
GeoCoordinate LocationManager::currentLocation() const { return state().current; }
const MapProjection& LocationManager::projection() const { return state().projection; }

engine::Vector3 LocationManager::ToScene(GeoCoordinate c, float height) const {
    return state().projection.ToScene(c, height);
}
engine::Vector3 LocationManager::ToScene(GeoCoordinate c, const engine::Vector3& keepHeightOf) const {
    return state().projection.ToScene(c, keepHeightOf.y);
}
GeoCoordinate LocationManager::ToGeo(const engine::Vector3& position) const {
    return state().projection.ToGeo(position);
}

// The projection is built on the tile's centre while the current location is the fix itself, so
// the player usually stands a little off (0, 0, 0). The whole state is written before the event,
// so listeners can already convert with the new projection.
void LocationManager::SetOriginFrom(GeoCoordinate c) {
    auto& s = state();
    s.originFix = c;
    s.origin = TileId::Containing(c).center();
    s.projection = MapProjection(s.origin);
    s.current = c;
    s.showingDemo = false;
    engine::Log::Infof("Map origin: {} (fix {:.6f}, {:.6f})", TileId::Containing(c).name(), c.latitude, c.longitude);
    onOriginSet.Raise(c);
}

void LocationManager::ApplyLocation(GeoCoordinate c) {
    if (!IsValidCoordinate(c)) {
        engine::Log::Warningf("Location: ignored an impossible position {}, {}", c.latitude, c.longitude);
        return;
    }
    if (!hasOrigin()) SetOriginFrom(c);
    else MoveTo(c);
}

bool LocationManager::MoveTo(GeoCoordinate c) {
    auto& s = state();
    // An exact comparison, with no tolerance: the smallest change in either number counts as a
    // move and raises the event.
    if (c.latitude == s.current.latitude && c.longitude == s.current.longitude) return false;
    s.current = c;
    onLocationChanged.Raise(c);
    return true;
}

void LocationManager::AnnounceLocation(GeoCoordinate c) {
    state().current = c;
    onLocationChanged.Raise(c);
}

void LocationManager::ShowDemoLocation() {
    IsShowMap = true;
    engine::Log::Status("Location: no position; showing the demo location");
    SetOriginFrom(kDemoLocation);
    // Must follow SetOriginFrom, which clears the flag.
    state().showingDemo = true;
}

void LocationManager::Start() {
    auto& s = state();
    if (motionMode == MotionMode::Demo) {
        IsUseEngineGPS = false;
        // A demo origin left by an earlier scene is kept and announced below. The early return
        // avoids a second origin-set, since ShowDemoLocation has already raised one.
        if (!s.originFix || !s.showingDemo) {
            ShowDemoLocation();
            return;
        }
    }
    IsShowMap = s.showingDemo;
    // A reloaded map scene: tell its listeners where the map stands and where the player is.
    if (s.originFix) {
        // Copied first because a listener of origin-set may change the shared state; the copy is
        // put back before location-changed. That second event is skipped when the player still
        // stands at the fix, which origin-set has already carried.
        const GeoCoordinate current = s.current;
        onOriginSet.Raise(*s.originFix);
        if (!(current == *s.originFix)) {
            s.current = current;
            onLocationChanged.Raise(current);
        }
    }
}

void LocationManager::Update() {
    if (!IsUseEngineGPS || motionMode != MotionMode::Positioning) return;
    tempTime += engine::Time::deltaTime();
    if (tempTime < updateEvery) return;
    // Starts again from zero and drops the excess. With updateEvery 1 and frames of 0.3 s, the
    // look comes on the fourth frame, at 1.2 s, and the extra 0.2 s is not carried over.
    tempTime = 0;
    if (engine::LocationService::hasFix()) OnEngineFix(engine::LocationService::lastFix());
}

void LocationManager::OnEngineFix(const engine::LocationFix& fix) { ApplyLocation({fix.latitude, fix.longitude}); }

void LocationManager::VisitFields(engine::FieldVisitor& v) const {
    v.Field("motionMode", motionMode, [](MotionMode m) { return m == MotionMode::Positioning ? "Positioning" : "Demo"; });
    v.Field("updateEvery", updateEvery);
    v.Field("IsUseEngineGPS", IsUseEngineGPS);
    v.Field("IsShowMap", IsShowMap);
    auto text = [](const GeoCoordinate& c) { return fmt::format("{:.7f},{:.7f}", c.latitude, c.longitude); };
    v.ShowIf(hasOrigin(), "origin", hasOrigin() ? text(origin()) : std::string());
    v.ShowIf(hasOrigin(), "currentLocation", hasOrigin() ? text(currentLocation()) : std::string());
}

}  // namespace mapkit
