// Frustum culling of 10,000 mesh renderers under one camera, about half of them in view.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

#include <benchmark/benchmark.h>

namespace {
using namespace engine;

// The scene is built once outside the timing, and the loop measures Cull() alone on objects that
// do not move.
void BM_Cull(benchmark::State& state) {
    RenderSystem::Register();
    RuntimeOptions o;
    o.manualClock = true;
    Runtime::Boot(o);
    auto* cam = GameObject::Create("Cam");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    auto mesh = Primitives::Cube();
    auto material = Material::Create();
    const int n = static_cast<int>(state.range(0));
    // The remainder picks the column and the quotient the row, 2 units apart: box 0 stands at
    // (-100, 0, -100), box 9999 at (98, 0, 98).
    for (int i = 0; i < n; ++i) {
        auto* o = GameObject::Create("Box");
        // A 100 x 100 grid around the camera: the half in front is in view.
        o->transform()->localPosition = {static_cast<float>(i % 100 - 50) * 2, 0, static_cast<float>(i / 100 - 50) * 2};
        AddMeshRenderer(o, mesh, material);
    }
    // One whole frame runs first, so that first-frame work stays out of the figure.
    Runtime::Frame();
    for (auto _ : state) {
        RenderSystem::Cull();
        benchmark::ClobberMemory();
    }
    int visible = 0;
    for (auto* r : AllMeshRenderers()) visible += r->isVisible();
    state.counters["visible"] = visible;
    // Inverting the rate gives time per object: a pass of 1 ms over 10,000 boxes comes out as 100
    // ns.
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * n);
    Engine::Reset();
}
BENCHMARK(BM_Cull)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
