#include "engine/app/engine_systems.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics.h"
#include "engine/input/sensors.h"
#include "engine/render/render_system.h"
#include "engine/script/script_driver.h"
#include "engine/tween/tween.h"

namespace engine {
void InstallEngineSystems() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEngineScriptCommands();
    InstallTweens();
    RenderSystem::Register();
    AudioSystem::Register();
    Sensors::Register();
    InstallPhysics();
    InstallAnimation();
}
}  // namespace engine
