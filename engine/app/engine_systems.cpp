/*
 * Registers the script commands and the engine's subsystems, then adds a service of its own that
 * turns mouse presses and releases into physics pointer events during the Physics stage.
 */
#include "engine/app/engine_systems.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics.h"
#include "engine/app/object_commands.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/platform/offscreen_backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/script/script_driver.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

namespace engine {
void InstallEngineSystems() {
    // "pointer" is added last, so finding it means that an earlier call got through the whole
    // list.
    if (Services::Has("pointer")) return;
    RegisterEngineScriptCommands();
    RegisterObjectCommands();
    InstallTweens();
    RenderSystem::Register();
    HandOffscreenBackend();
    AudioSystem::Register();
    Sensors::Register();
    InstallPhysics();
    InstallAnimation();
    InstallUI();
    // Presses on an object's own collider: a ray from the main camera through the pointer.
    Services::Add({"pointer", [] {
        Engine::Get().AddStage(Stage::Physics, [] {
            if (Input::GetMouseButtonDown(0)) {
                if (Camera* cam = Camera::main()) Physics::PointerDown(cam->ScreenPointToRay(Input::mousePosition()));
            }
            // Sent without asking for a camera, so a press still gets its release if the main
            // camera has gone in between.
            if (Input::GetMouseButtonUp(0)) Physics::PointerUp();
        });
    }});
}
}  // namespace engine
