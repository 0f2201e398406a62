#pragma once
// The location provider interface: a provider (gpsd, a replayed track, the script) posts fixes;
// they reach the listeners on the main thread, at the start of the next frame.
#include "engine/core/event.h"

#include <cstdint>

namespace engine {

struct LocationFix {
    double latitude = 0;
    double longitude = 0;
    float accuracy = 5;    // metres, horizontal
    int64_t time = 0;      // epoch seconds of the fix
    float heading = -1;    // degrees from north when the provider knows it, else < 0
    float speed = -1;      // metres per second when known
};

class LocationProvider {
public:
    virtual ~LocationProvider() = default;
    virtual const char* name() const = 0;
    virtual bool Start() = 0;  // false when the source is not available
    virtual void Stop() = 0;
};

class LocationService {
public:
    // Thread-safe: queues the fix for the main thread.
    static void Post(const LocationFix& fix);
    // Each fix as it reaches the main thread.
    static Event<const LocationFix&>& fixReceived();
    static bool hasFix();
    static LocationFix lastFix();
    static void Reset();
};

}  // namespace engine
