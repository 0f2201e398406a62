#pragma once
// Boots the engine and runs frames on the injected clock: real (wall-clock deltas, capped at
// 60 fps) or manual (exactly 1/60 s per frame, wall time advancing with it from a start epoch).
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct RuntimeOptions {
    bool manualClock = false;
    uint64_t seed = 1;
    int64_t startEpoch = 0;  // manual clock only
    std::string timeZone;    // "" = the system's
    int width = 540, height = 960;
    float dpi = 160;
};

class Runtime {
public:
    static constexpr int kTicksPerSecond = 60;
    static constexpr double kTick = 1.0 / kTicksPerSecond;

    // Fresh engine: resets the engine (and with it every service), then installs every service
    // in order (engine/core/services.h): the runtime's own first (input, the main-thread queue,
    // location, random numbers, the clocks, the screen, the input stage, scenes), then the
    // systems. Registered scenes and templates stay.
    static void Boot(const RuntimeOptions& options);
    static const RuntimeOptions& options();
    static bool manualClock();
    // One frame on the clock.
    static void Frame();
    // Runs OnApplicationQuit and OnDestroy everywhere, then resets the engine, whose services'
    // resets stop and join the workers (gpsd reader, adverts): none may outlive the log and the
    // main-thread queue it feeds, which go with the process's static objects.
    static void Shutdown();
};

}  // namespace engine
