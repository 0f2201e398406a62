#pragma once
// A booted engine on the manual clock with the renderer, audio and sensors installed, and
// helpers to build objects with meshes.
#include "engine/app/runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/sensors.h"
#include "engine/platform/offscreen_backend.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"

#include <functional>
#include <string>

namespace engine::test {

struct MediaFixture {
    explicit MediaFixture(int width = 540, int height = 960) {
        RenderSystem::Register();
        HandOffscreenBackend();  // as the platform does at start-up
        AudioSystem::Register();
        Sensors::Register();
        RuntimeOptions o;
        o.manualClock = true;
        o.startEpoch = 1767225600;
        o.width = width;
        o.height = height;
        Runtime::Boot(o);
    }
    ~MediaFixture() { Engine::Reset(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Runtime::Frame();
    }
    // A camera at `pos` looking along +z.
    Camera* camera(const std::string& name, Vector3 pos, const std::string& tag = "MainCamera") {
        auto* o = GameObject::Create(name);
        o->setTag(tag);
        o->transform()->localPosition = pos;
        return o->AddComponent<Camera>();
    }
    MeshRenderer* cube(const std::string& name, Vector3 pos) {
        auto* o = GameObject::Create(name);
        o->transform()->localPosition = pos;
        return AddMeshRenderer(o, Primitives::Cube(), Material::Create());
    }
};

}  // namespace engine::test
