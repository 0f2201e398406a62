// One frame of the map scene as a player walks it, headless: the game's own "MapScene" on the
// shipped Vaduz map with every map component running (avatar walk and animators, reach
// triggers, supply points with their markers and countdowns, the spawner, tile animals,
// physics, tweens, particles and culling), filled up to 200 map cats and 50 supply points.
// The avatar walks a fix every half second inside the origin tile, so no tile is rebuilt and
// the figure is that of the components (goal: 99th percentile 0.8 ms or less). The player has
// seen the first start's guide, as every player after their first minute; `guide` keeps it
// showing. Then the floor: the same walk once the map's cats and supply points are gone.
// Usage: map_exploration_bench [FRAMES] [guide]   (FRAMES 600 .. 60000, default 3600)
#include "engine/app/engine_systems.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/location/location.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/storage.h"
#include "game/core/game_data_manager.h"
#include "game/game.h"
#include "game/map/map_animal_templates.h"
#include "game/map/supply_point.h"
#include "game/map/touch_range.h"
#include "game/scenes/boot_scenes.h"
#include "kits/kits.h"
#include "kits/mapkit/map_tiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int kCats = 200;
constexpr int kSupplyPoints = 50;

std::vector<game::TouchRange*> ranges(game::MarkerType type) {
    std::vector<game::TouchRange*> out;
    for (auto* r : FindObjectsOfType<game::TouchRange>())
        if (r->markerType == type) out.push_back(r);
    return out;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// A fix every half second, 4 m apart, back and forth through the tile's middle; the time of
// each frame.
std::vector<double> walk(int frames, double lat, double lon) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        if (i % 30 == 0) {
            const int step = (i / 30) % 40;
            const double metres = (step < 20 ? step : 40 - step) * 4.0 - 40;
            LocationService::Post({lat + metres / 111320.0, lon + metres / 75800.0});
        }
        auto t0 = Clock::now();
        Runtime::Frame();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return times;
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 3600;
    bool guide = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "guide") == 0) {
            guide = true;
            continue;
        }
        frames = std::atoi(argv[i]);
        if (frames < 600 || frames > 60000) {
            std::fprintf(stderr, "usage: map_exploration_bench [FRAMES] [guide] (FRAMES take 600 .. 60000)\n");
            return 2;
        }
    }
    InstallEngineSystems();
    Log::SetEcho(false);
    kits::RegisterKits();
    game::RegisterGame();
    auto dir = std::filesystem::temp_directory_path() / "purrsuit-map-exploration-bench";
    std::filesystem::remove_all(dir);
    if (auto r = Storage::Open(dir); !r) std::fprintf(stderr, "storage: %s\n", r.message().c_str());
    RuntimeOptions o;
    o.manualClock = true;
    o.seed = 1;
    o.startEpoch = 1767268800;  // midday
    o.timeZone = "UTC";
    Runtime::Boot(o);
    // A registered player: a fresh profile would be sent to the registration instead of the map.
    game::GameDataManager& data = *game::GameDataManager::Instance();
    data.getUser().User_name = kits::Text{"Bench"};
    data.registered = true;
    if (!guide) data.setIsGuideShow(true);
    data.Save();
    game::StartIn("MapScene");
    Runtime::Frame();

    // The centre of central Vaduz's tile, so the walk below stays inside it.
    const double lat = 47.140227, lon = 9.521027;
    LocationService::Post({lat, lon});
    auto* tiles = mapkit::MapTiles::Find();
    // The first start indexes the extract on a worker while the manual clock's frames run
    // back to back, so wait on the wall clock, not on a count of frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!tiles || !tiles->complete()) && std::chrono::steady_clock::now() < giveUp) {
        Runtime::Frame();
        tiles = mapkit::MapTiles::Find();
    }
    if (!tiles || !tiles->complete()) {
        std::fprintf(stderr, "the map did not load\n");
        return 1;
    }

    // Up to 200 cats around the avatar, 50 supply points (the map holds more: the farthest go).
    const int tileCats = static_cast<int>(ranges(game::MarkerType::POKEMON).size());
    for (int i = tileCats; i < kCats; ++i) {
        Vector3 at{Random::Range(-200.0f, 200.0f), 0, Random::Range(-200.0f, 200.0f)};
        Instantiate(Resources::Load(game::MapAnimalPath(i % game::kMapAnimalCount)), at, {1, 0, 0, 0}, tiles->transform());
    }
    auto points = ranges(game::MarkerType::MARKER);
    std::sort(points.begin(), points.end(), [](auto* a, auto* b) {
        return glm::length(a->transform()->position()) < glm::length(b->transform()->position());
    });
    for (size_t i = kSupplyPoints; i < points.size(); ++i) Destroy(points[i]->gameObject());
    for (int i = 0; i < 120; ++i) Runtime::Frame();  // the new cats wake, markers settle
    const size_t cats = ranges(game::MarkerType::POKEMON).size();
    const size_t supply = ranges(game::MarkerType::MARKER).size();

    const std::vector<double> times = walk(frames, lat, lon);
    std::printf("map frame with %zu cats and %zu supply points on %zu tiles, %d frames (headless, manual clock%s)\n",
                cats, supply, tiles->tiles().size(), frames, guide ? ", the first start's guide showing" : "");
    std::printf("p50 %.3f ms, p99 %.3f ms, longest %.3f ms (goal: p99 <= 0.8 ms)\n", percentile(times, 0.5),
                percentile(times, 0.99), *std::max_element(times.begin(), times.end()));

    // The floor: the same walk on the same tiles without the cats and supply points.
    for (auto* r : FindObjectsOfType<game::TouchRange>()) Destroy(r->gameObject());
    for (int i = 0; i < 120; ++i) Runtime::Frame();
    const std::vector<double> floor = walk(frames, lat, lon);
    std::printf("floor, the same walk with %zu cats and %zu supply points: p50 %.3f ms, p99 %.3f ms\n",
                ranges(game::MarkerType::POKEMON).size(), ranges(game::MarkerType::MARKER).size(),
                percentile(floor, 0.5), percentile(floor, 0.99));
    Engine::Reset();
    return 0;
}
