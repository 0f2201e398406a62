/*
 * Owns the run's options and paces its frames. Boot stores the options, resets the engine and
 * installs the services, which read those options as they start. Frame then works out the time
 * step from the real or the manual clock and hands it to the engine, until Shutdown ends the run.
 */
#include "engine/app/runtime.h"

#include "engine/host/application.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/location/location.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/wall_clock.h"

#include <chrono>
#include <thread>
#include <vector>

namespace engine {
namespace {
RuntimeOptions opts;
std::chrono::steady_clock::time_point lastFrame;
bool firstFrame = true;

// The runtime's own services, installed before every system: each boot starts from the options.
void addRuntimeServices() {
    auto add = [](std::string name, std::function<void()> install) {
        Services::Add({std::move(name), std::move(install), {}, ServiceTier::Runtime});
    };
    add("input", [] { Input::Reset(); });
    // Work still queued by the previous run (a late fix, an advert callback) lands before the
    // location service forgets, so nothing of that run leaks into this one.
    add("main-thread queue", [] { MainThread::Drain(); });
    add("location", [] { LocationService::Reset(); });
    add("random", [] { Random::InitState(opts.seed); });
    add("wall clock", [] {
        WallClock::SetTimeZone(opts.timeZone);
        if (opts.manualClock) WallClock::UseManual(opts.startEpoch);
        else WallClock::UseReal();
    });
    add("screen", [] {
        Screen::SetSize(opts.width, opts.height);
        Screen::SetDpi(opts.dpi);
        Screen::ClearSafeArea();
    });
    add("input stage", [] {
        Engine::Get().AddStage(Stage::Input, [] {
            Input::BeginFrame();
            MainThread::Drain();
        });
    });
    Services::Add({"scenes", SceneManager::Install, SceneManager::ResetRun, ServiceTier::Runtime});
}
}  // namespace

void Runtime::Boot(const RuntimeOptions& options) {
    // Must come before InstallAll: the seed, clock and screen services read `opts` while they
    // install.
    opts = options;
    Engine::Reset();
    addRuntimeServices();
    Services::InstallAll();
    // Otherwise the first delta of a second run would span the time since the last frame of the
    // previous one.
    firstFrame = true;
}

const RuntimeOptions& Runtime::options() { return opts; }
bool Runtime::manualClock() { return opts.manualClock; }

void Runtime::Frame() {
    double delta = kTick;
    if (!opts.manualClock) {
        auto now = std::chrono::steady_clock::now();
        if (firstFrame) {
            delta = 0;
        } else {
            // The division gives 16666 microseconds. A frame that comes 10 ms after the last
            // sleeps for the remaining 6.7 ms or so; one that comes after 40 ms doesn't sleep and
            // passes on its full 0.04 s.
            auto target = lastFrame + std::chrono::microseconds(1'000'000 / kTicksPerSecond);
            if (now < target) {
                std::this_thread::sleep_until(target);
                now = std::chrono::steady_clock::now();
            }
            delta = std::chrono::duration<double>(now - lastFrame).count();
        }
        lastFrame = now;
        firstFrame = false;
    } else {
        // Advanced before the engine steps, so code in this frame already reads the new time.
        WallClock::Advance(kTick);
    }
    Engine::Get().Step(delta);
}

void Runtime::Shutdown() {
    // The quit callbacks need the engine's objects, so they run before the reset.
    Engine::Get().RunQuit();
    Engine::Reset();
}

}  // namespace engine
