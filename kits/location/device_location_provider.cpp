/*
 * Thins a stream of fixes down to what one listener asked for, first by distance and then by time.
 * Offer drops, holds or reports a fix; report records it as the place and time the next ones are
 * measured against. A held fix goes out through Tick, which must be given the same clock the
 * subscription reads, engine::Time::unscaledTimeAsDouble.
 */
#include "kits/location/device_location_provider.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "kits/mapkit/features/geo.h"

#include <algorithm>
#include <cmath>

namespace kits::location {

DeviceLocationProvider::~DeviceLocationProvider() { StopTracking(); }

void DeviceLocationProvider::StartTracking(double minTime, double minDistance, Listener onFix) {
    StopTracking();
    // Infinity and NaN become the low end, as std::clamp cannot order a NaN; a finite 5000 against
    // 0..3600 becomes 3600.
    auto clampLogged = [](double v, double lo, double hi, const char* what) {
        if (std::isfinite(v) && v >= lo && v <= hi) return v;
        engine::Log::Warningf("Location: {} {} is outside {}..{}; using the nearest", what, v, lo, hi);
        return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
    };
    _minTime = clampLogged(minTime, 0, 3600, "minimum time between fixes");
    _minDistance = clampLogged(minDistance, 0, 10000, "minimum distance between fixes");
    _onFix = std::move(onFix);
    _pending.reset();
    _lastReported.reset();
    _tracking = true;
    _fixes = engine::LocationService::fixReceived().Subscribe(
        [this](const engine::LocationFix& fix) { Offer(fix, engine::Time::unscaledTimeAsDouble()); });
    // Like a phone's provider, tracking starts with the last known position (a fixed location
    // is told once, before the map is there to hear it).
    if (engine::LocationService::hasFix())
        Offer(engine::LocationService::lastFix(), engine::Time::unscaledTimeAsDouble());
}

void DeviceLocationProvider::StopTracking() {
    _fixes.Unsubscribe();
    _tracking = false;
    _pending.reset();
}

void DeviceLocationProvider::Offer(const engine::LocationFix& fix, double now) {
    if (_lastReported &&
        mapkit::GroundDistance({_lastReported->latitude, _lastReported->longitude}, {fix.latitude, fix.longitude}) <
            _minDistance) {
        _pending.reset();  // back within reach of the last report: nothing to tell
        return;
    }
    if (_lastReported && now - _lastReportTime < _minTime) {
        // Replaces a fix held earlier: with 10 s between reports, fixes 3 s and 7 s after the last
        // one give a single report at 10 s, of the later fix.
        _pending = fix;
        return;
    }
    report(fix, now);
}

void DeviceLocationProvider::Tick(double now) {
    if (_pending && now - _lastReportTime >= _minTime) {
        auto fix = *_pending;
        // The copy is needed because report takes a reference and this reset destroys the held
        // value.
        _pending.reset();
        report(fix, now);
    }
}

void DeviceLocationProvider::report(const engine::LocationFix& fix, double now) {
    _lastReported = fix;
    _lastReportTime = now;
    if (_onFix) _onFix(fix);
}

}  // namespace kits::location
