#pragma once
// The phone-style location provider the game starts tracking with: it listens to every fix the
// engine's location service delivers (gpsd, a fixed --location, the script's `fix`) and reports
// them at most every `minTime` seconds and at least `minDistance` metres apart. A fix that comes
// too soon is held, not dropped: the newest one is reported once the interval has passed.
// Main thread only.
#include "engine/location/location.h"

#include <functional>
#include <optional>

namespace kits::location {

class DeviceLocationProvider {
public:
    using Listener = std::function<void(const engine::LocationFix&)>;

    DeviceLocationProvider() = default;
    ~DeviceLocationProvider();
    DeviceLocationProvider(const DeviceLocationProvider&) = delete;
    DeviceLocationProvider& operator=(const DeviceLocationProvider&) = delete;

    // Starts with the last known position, if there is one. minTime in seconds (0 .. 3600), minDistance in metres (0 .. 10000); out of range is
    // clamped into it with a log line.
    void StartTracking(double minTime, double minDistance, Listener onFix);
    void StopTracking();
    bool tracking() const { return _tracking; }

    // Reports the held fix when its time has come; call once per frame with the game's clock.
    void Tick(double now);
    // A fix from the location service at time `now` (seconds of the game's clock).
    void Offer(const engine::LocationFix& fix, double now);

    double minTime() const { return _minTime; }
    double minDistance() const { return _minDistance; }

private:
    void report(const engine::LocationFix& fix, double now);

    Listener _onFix;
    engine::Subscription _fixes;
    bool _tracking = false;
    double _minTime = 0.1;
    double _minDistance = 0;
    std::optional<engine::LocationFix> _pending;
    std::optional<engine::LocationFix> _lastReported;
    double _lastReportTime = 0;
};

}  // namespace kits::location
