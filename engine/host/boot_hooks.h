#pragma once
// The boot-hook registry. A subsystem that plugs into the frame (tweens, physics, rendering,
// audio, sensors, the UI) registers one hook here once; every Runtime::Boot resets the engine
// and then runs the hooks in the order they were added, so each boot gets the same stages.
// It lives below the subsystems so they can register without knowing what boots them.
#include <functional>

namespace engine {

class BootHooks {
public:
    static void Add(std::function<void()> hook);
    // Runs every hook in order (Runtime::Boot, after the engine's reset).
    static void RunAll();
};

}  // namespace engine
