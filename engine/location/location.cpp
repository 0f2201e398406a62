/*
 * Post hands each fix to the main thread, where it becomes the last known fix and is then raised
 * to the listeners.
 */
#include "engine/location/location.h"

#include "engine/core/main_thread.h"
#include "engine/core/services.h"


namespace engine {
namespace {
struct LocationState {
    Event<const LocationFix&> received{"fixReceived"};
    bool haveFix = false;
    LocationFix last;
};
LocationState& locationState() { return Services::Get<LocationState>(); }

void deliver(const LocationFix& fix) {
    // Stored before raising, so a listener that calls lastFix gets this fix.
    locationState().haveFix = true;
    locationState().last = fix;
    locationState().received.Raise(fix);
}
}  // namespace

void LocationService::Post(const LocationFix& fix) {
    MainThread::Post([fix] { deliver(fix); });
}

Event<const LocationFix&>& LocationService::fixReceived() { return locationState().received; }

bool LocationService::hasFix() { return locationState().haveFix; }
LocationFix LocationService::lastFix() { return locationState().last; }
// This also removes the listeners, which must subscribe again afterwards.
void LocationService::Reset() {
    auto& s = locationState();
    s.received.Clear();
    s.haveFix = false;
    s.last = {};
}

}  // namespace engine
