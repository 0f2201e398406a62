#include "engine/location/location.h"

#include "engine/core/main_thread.h"
#include "engine/core/services.h"


namespace engine {
namespace {
struct State {
    Event<const LocationFix&> received{"fixReceived"};
    bool haveFix = false;
    LocationFix last;
};
State& st() { return Services::Get<State>(); }

void deliver(const LocationFix& fix) {
    st().haveFix = true;
    st().last = fix;
    st().received.Raise(fix);
}
}  // namespace

void LocationService::Post(const LocationFix& fix) {
    MainThread::Post([fix] { deliver(fix); });
}

Event<const LocationFix&>& LocationService::fixReceived() { return st().received; }

bool LocationService::hasFix() { return st().haveFix; }
LocationFix LocationService::lastFix() { return st().last; }
void LocationService::Reset() {
    auto& s = st();
    s.received.Clear();
    s.haveFix = false;
    s.last = {};
}

}  // namespace engine
