// Per-frame cost of the engine core: updating components, pending invokes, waiting coroutines.
// Reported as ns per item per frame.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
class Mover : public Component {
public:
    float speed = 1;
    void Update() override { transform()->localPosition.x += speed * Time::deltaTime(); }
};

// Has no Update of its own, so the frames measure the pending invokes or waiting coroutines
// attached to it.
class Idle : public Component {
public:
    void Ping() {}
    Coroutine Wait() {
        for (;;) co_await WaitForSeconds{1000};
    }
};

// Turning the echo off keeps terminal output out of the timings.
void boot() {
    Log::SetEcho(false);
    RuntimeOptions o;
    o.manualClock = true;
    Runtime::Boot(o);
}

// kIsRate divides by time but does not count iterations, hence the product here; the inverse is
// time per item. Frames of 2 ms with 10,000 items give 200 ns.
void perItem(benchmark::State& state, int items) {
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * items,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdatingComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    boot();
    for (int i = 0; i < n; ++i) GameObject::Create("m")->AddComponent<Mover>();
    // Takes the new components through their first frame before the timing starts.
    Runtime::Frame();
    for (auto _ : state) Runtime::Frame();
    perItem(state, n);
    Engine::Reset();
}

void BM_PendingInvokes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    boot();
    auto* c = GameObject::Create("i")->AddComponent<Idle>();
    // The calls fall due one second apart from 1000 s of game time, so they stay pending while the
    // timed frames remain below that.
    for (int i = 0; i < n; ++i) c->Invoke(&Idle::Ping, 1000.0f + static_cast<float>(i));
    for (auto _ : state) Runtime::Frame();
    perItem(state, n);
    Engine::Reset();
}

void BM_WaitingCoroutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    boot();
    auto* c = GameObject::Create("c")->AddComponent<Idle>();
    // All coroutines are started before the loop, so their creation is not timed; each then sits
    // in a wait of 1000 s.
    for (int i = 0; i < n; ++i) c->StartCoroutine(c->Wait());
    for (auto _ : state) Runtime::Frame();
    perItem(state, n);
    Engine::Reset();
}
}  // namespace

BENCHMARK(BM_UpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PendingInvokes)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaitingCoroutines)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
