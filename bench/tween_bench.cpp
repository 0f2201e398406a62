// Per-frame cost of running tweens: 10,000 transform moves, and 10,000 value tweens through
// getters and setters, all looping forever so every frame steps all of them.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {
constexpr int kTweens = 10000;

void boot() {
    Log::SetEcho(false);
    InstallTweens();
    Runtime::Boot({.manualClock = true});
}

// Seconds per tween and frame, printed with an SI prefix ("25n" is 25 ns).
void report(benchmark::State& state) {
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TweenFrame_Moves(benchmark::State& state) {
    boot();
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = GameObject::Create("Mover")->transform();
        Tween::Move(t, {static_cast<float>(i), 1, 2}, 1.0f + (i % 7) * 0.1f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) TweenManager::Get().Step(Runtime::kTick, Runtime::kTick);
    report(state);
    Engine::Reset();
}
BENCHMARK(BM_TweenFrame_Moves)->Unit(benchmark::kMicrosecond);

void BM_TweenFrame_Floats(benchmark::State& state) {
    boot();
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[i];
        Tween::Float([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f).SetLoops(-1, LoopType::Restart);
    }
    for (auto _ : state) TweenManager::Get().Step(Runtime::kTick, Runtime::kTick);
    report(state);
    benchmark::DoNotOptimize(values.data());
    Engine::Reset();
}
BENCHMARK(BM_TweenFrame_Floats)->Unit(benchmark::kMicrosecond);

// The whole frame with the moves running: the engine's own per-frame work on top of the tweens.
void BM_EngineFrame_WithMoves(benchmark::State& state) {
    boot();
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = GameObject::Create("Mover")->transform();
        Tween::Move(t, {static_cast<float>(i), 1, 2}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) Runtime::Frame();
    report(state);
    Engine::Reset();
}
BENCHMARK(BM_EngineFrame_WithMoves)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
