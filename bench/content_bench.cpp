// Costs of the procedural content: a copy of a cat (its look's meshes and textures made once),
// of a dressable figure, the first synthesis of a music loop and of a cry, and a frame of 20
// particle systems of 200 particles each (simulation and camera-facing quads).
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/resources/resources.h"
#include "game/content/content.h"
#include "game/content/sounds.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {
void boot() {
    Log::SetEcho(false);
    game::content::RegisterContent();
    Runtime::Boot({.manualClock = true});
}

// Copies of one template, each destroyed outside the timing.
void instantiateLoop(benchmark::State& state, const std::string& path) {
    boot();
    auto resource = Resources::Load(path);
    Destroy(Instantiate(resource));  // the look's assets, once
    for (auto _ : state) {
        GameObject* o = Instantiate(resource);
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        Destroy(o);
        Runtime::Frame();
        state.ResumeTiming();
    }
    Engine::Reset();
}

void BM_InstantiateCat(benchmark::State& state) { instantiateLoop(state, game::content::AnimalPath(4)); }
BENCHMARK(BM_InstantiateCat)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFigure(benchmark::State& state) { instantiateLoop(state, "girl_character"); }
BENCHMARK(BM_InstantiateFigure)->Unit(benchmark::kMicrosecond);

void BM_SynthesizeMusicLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::content::SynthesizeSound("Sounds/BGM_Map"));
}
BENCHMARK(BM_SynthesizeMusicLoop)->Unit(benchmark::kMillisecond);

void BM_SynthesizeCry(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::content::SynthesizeSound(game::content::CryPath(2)));
}
BENCHMARK(BM_SynthesizeCry)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrame(benchmark::State& state) {
    boot();
    std::vector<ParticleSystem*> systems;
    {
        Engine::ConstructionScope building;
        for (int i = 0; i < 20; ++i) {
            auto* ps = AddParticleSystem(GameObject::Create("Fx"));
            ps->main.maxParticles = 200;
            ps->main.startLifetime = 1000;
            ps->emission.rateOverTime = 0;
            ps->emission.bursts = {{0, 200}};
            ps->sizeOverLifetime.enabled = ps->colorOverLifetime.enabled = true;
            systems.push_back(ps);
        }
    }
    for (auto* ps : systems) ps->Simulate(0.01f);
    for (auto _ : state)
        for (auto* ps : systems) {
            ps->Simulate(Runtime::kTick);
            ps->BuildMesh({1, 0, 0}, {0, 1, 0}, {0, 0, -10});
        }
    state.counters["particles"] = 20 * 200;
    Engine::Reset();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
