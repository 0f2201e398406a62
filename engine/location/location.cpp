#include "engine/location/location.h"

#include "engine/core/main_thread.h"


namespace engine {
namespace {
Event<const LocationFix&> received{"fixReceived"};
bool haveFix = false;
LocationFix last;

void deliver(const LocationFix& fix) {
    haveFix = true;
    last = fix;
    received.Raise(fix);
}
}  // namespace

void LocationService::Post(const LocationFix& fix) {
    MainThread::Post([fix] { deliver(fix); });
}

Event<const LocationFix&>& LocationService::fixReceived() { return received; }

bool LocationService::hasFix() { return haveFix; }
LocationFix LocationService::lastFix() { return last; }
void LocationService::Reset() {
    received.Clear();
    haveFix = false;
    last = {};
}

}  // namespace engine
