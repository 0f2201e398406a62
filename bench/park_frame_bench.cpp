// A frame of the cat park with every template caught: 21 cats wandering under gravity through
// their walking capsules, their animators, the park's tap and swipe handling and its UI; beside
// it the same frame with 3 cats. Headless on the manual clock (the frame's own work), and with a
// 540x960 window drawing it (run under xvfb-run for Mesa's software renderer; skipped without a
// display).
#include "engine/app/engine_systems.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/storage.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"
#include "game/core/run_statics.h"
#include "game/park/spawn_cat.h"
#include "game/scenes/in_door_scene.h"
#include "kits/store/game_data_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {
void parkFrames(benchmark::State& state, bool windowed) {
    const int cats = static_cast<int>(state.range(0));
    if (windowed) {
        WindowOptions wo;
        wo.vsync = false;  // drawing, not the display's rate
        if (!std::getenv("DISPLAY")) return state.SkipWithError("no display: run under xvfb-run");
        if (auto opened = Window::Open(wo); !opened) return state.SkipWithError(opened.message().c_str());
    }
    Log::SetEcho(false);
    game::InstallStaticResets();
    game::content::RegisterContent();
    if (!SceneManager::HasScene("InDoorScene")) game::RegisterInDoorScene();
    const auto dir = std::filesystem::temp_directory_path() / ("purrsuit-park-frame-bench-" + std::to_string(cats));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    kits::GameDataStore::Unload();
    if (auto r = Storage::Open(dir); !r) state.SkipWithError(r.message().c_str());
    InstallEngineSystems();
    Runtime::Boot({.manualClock = true, .seed = 1, .startEpoch = 1767225600});
    game::GameDataManager* data = game::GameDataManager::Instance();
    for (int id = 0; id < cats; ++id) data->setCatchDate(id * 21 / cats, "1/1/2026");
    SceneManager::LoadScene("InDoorScene");
    for (int i = 0; i < 120; ++i) Runtime::Frame();  // settled on the floor, the first trips begun
    for (auto _ : state) Runtime::Frame();
    const auto* spawner = FindObjectOfType<game::SpawnCat>();
    state.counters["shown"] = spawner ? static_cast<double>(spawner->catList.size()) : 0;
    Runtime::Shutdown();
    Engine::Reset();
    kits::GameDataStore::Unload();
    Storage::Close();
    std::filesystem::remove_all(dir);
    if (windowed) Window::Close();
}
}  // namespace

BENCHMARK_CAPTURE(parkFrames, headless, false)->Arg(21)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parkFrames, window, true)->Arg(21)->Arg(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
