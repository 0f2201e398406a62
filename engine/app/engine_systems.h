#pragma once
namespace engine {
// Installs every engine subsystem that plugs into the frame (tweens, rendering and culling,
// audio, sensors, …). Idempotent; call before Runtime::Boot.
void InstallEngineSystems();
}
