// Cost of the collection's cat pictures: the frames that draw all 21 cats offscreen, one a frame
// (each frame builds one cat and gives its picture a camera pass), from the first request until
// every picture is drawn. Headless, so the figure is the CPU side of those frames.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/collection/cat_pictures.h"
#include "game/content/content.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
void BM_DrawAllCatPictures(benchmark::State& state) {
    Log::SetEcho(false);
    game::content::RegisterContent();
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Runtime::Boot({.manualClock = true});
        Runtime::Frame();
        state.ResumeTiming();
        (void)game::CatPictures::Pictures();
        while (!game::CatPictures::Ready()) {
            Runtime::Frame();
            ++frames;
        }
        state.PauseTiming();
        Engine::Reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawAllCatPictures)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
