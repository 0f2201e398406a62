// Frame time of 2,000 lit meshes with fog and a sky, on the GL the machine offers: a window
// when a display exists (run under xvfb-run for Mesa's llvmpipe), else an offscreen context.
// The label names the GPU and driver.
#include "engine/host/application.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {
using namespace engine;

void BM_Frame(benchmark::State& state) {
    RenderSystem::Register();
    RuntimeOptions o;
    o.manualClock = true;
    Runtime::Boot(o);
    WindowOptions wo;
    wo.vsync = false;  // measure drawing, not the display's rate
    bool window = std::getenv("DISPLAY") && Window::Open(wo).ok();
    if (auto pixels = window ? Result<>::Ok() : RenderSystem::EnsurePixels(); !pixels) {
        state.SkipWithError(pixels.message().c_str());
        return;
    }
    RenderSettings::skybox = Material::CreateSky({0.2f, 0.4f, 0.8f, 1}, {0.8f, 0.85f, 0.9f, 1}, {0.5f, 0.5f, 0.5f, 1});
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 20;
    RenderSettings::fogEndDistance = 120;
    auto* cam = GameObject::Create("Cam");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 30, -60};
    cam->transform()->LookAt(Vector3{0, 0, 20});
    cam->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->setEulerAngles({50, 30, 0});
    auto cube = Primitives::Cube();
    auto sphere = Primitives::Sphere();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* obj = GameObject::Create("Mesh");
        obj->transform()->localPosition = {static_cast<float>(i % 50 - 25) * 2.5f, 0, static_cast<float>(i / 50) * 2.5f};
        auto m = Material::Create(ShaderKind::Lit);
        m->setColor({static_cast<float>(i % 7) / 7, 0.5f, static_cast<float>(i % 3) / 3, 1});
        AddMeshRenderer(obj, i % 2 ? cube : sphere, m);
    }
    Runtime::Frame();
    for (auto _ : state) Runtime::Frame();  // culling, drawing, present; the manual clock never sleeps
    int drawn = static_cast<int>(RenderSystem::lastRecord().cameras.at(0).drawn.size());
    state.counters["drawn"] = drawn;
    state.SetLabel(RenderBackend::Current().description());
    Engine::Reset();
    Window::Close();
    RenderBackend::Install(nullptr);
}
BENCHMARK(BM_Frame)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
