// Frames of the street map around central Vaduz (the game's map source, tile ring and
// supply-point markers):
//   walk    headless, frames paced at 60 Hz as the game runs them; the longest frame while the
//           player crosses tiles (goal: none over 16.6 ms) beside the longest standing still;
//   window  with a 540×960 window (run under xvfb-run for Mesa's software renderer), frames
//           back to back; the median map frame with its street and place names (goal: 16.6 ms
//           or less) beside the same map without names and the same scene without the map.
//   names   headless, the main thread's cost of placing the names: frames with and without.
// Usage: map_frame_bench walk|names|window [W H]
#include "engine/app/engine_systems.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/storage.h"
#include "game/content/content.h"
#include "game/scenes/map_scene_tiles.h"
#include "kits/mapkit/map_label_layer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {
// Times Runtime::Frame on a hand-stepped scene with a camera, a light and a player. boot()
// prepares the runtime and, with withMap set, runs frames until the tile ring is complete or a
// limit is reached. walk() and window() then gather frame times in vectors that stats() condenses.
// buildScene reads withMap, so it must be set before boot() loads the scene. Engine::Reset ends
// each finished pass, which lets window() boot twice in one process.
bool withMap = true;

void buildScene(Scene&) {
    // The map scene's fog.
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 120;
    RenderSettings::fogEndDistance = 420;
    RenderSettings::skybox = Material::CreateSky({0.25f, 0.55f, 0.95f, 1}, {0.78f, 0.85f, 0.92f, 1}, {0.78f, 0.85f, 0.92f, 1});
    // Equal to the sky's second and third colours, so distant geometry fades into the sky without
    // a visible edge.
    RenderSettings::fogColor = {0.78f, 0.85f, 0.92f, 1};
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    // Far beyond the fog's end at 420, so the far plane does not cut geometry that the fog has not
    // yet covered.
    camera->farClipPlane = 2000;
    camera->clearFlags = CameraClearFlags::Skybox;
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->setEulerAngles({50, -30, 0});
    auto* player = GameObject::Create("Player");
    player->setTag("Player");
    if (withMap) game::AddMapTiles();
}

// The orbit camera's view of the player.
void placeCamera(Vector3 target) {
    auto* cam = Camera::main();
    // Equal height and setback give a 45 degree view from about 160 units away. The position is
    // set first because LookAt turns the camera from where it stands.
    cam->transform()->localPosition = target + Vector3{0, 113, -113};
    cam->transform()->LookAt(target);
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
    size_t n = 0;
};
// Takes a copy because sorting would destroy the caller's frame order. Empty input returns all
// zeros.
Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.n = v.size();
    // For an even count this is the upper of the two middle values: with 600 frames, index 300.
    s.median = v[v.size() / 2];
    // 600 frames give index 594, leaving five samples above it.
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

double timedFrame() {
    auto t0 = Clock::now();
    Runtime::Frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Returns null when the map is off. With the map on, the ring may still be incomplete when this
// returns, so callers check complete() themselves.
mapkit::MapTiles* boot() {
    Log::SetEcho(false);
    game::content::RegisterContent();
    SceneManager::RegisterScene("MapBench", buildScene);
    auto dir = std::filesystem::temp_directory_path() / "purrsuit-map-frame-bench";
    std::filesystem::create_directories(dir);
    // A storage failure is only reported; the run goes on without stopping.
    if (auto r = Storage::Open(dir); !r) std::fprintf(stderr, "storage: %s\n", r.message().c_str());
    RuntimeOptions o;
    o.manualClock = true;
    o.startEpoch = 1767268800;  // midday
    Runtime::Boot(o);
    SceneManager::LoadScene("MapBench");
    Runtime::Frame();
    placeCamera({0, 0, 0});
    auto* tiles = withMap ? mapkit::MapTiles::Find() : nullptr;
    // The limit of 600 frames keeps a source that never finishes from hanging the run. With no
    // tiles the loop ends at once.
    for (int i = 0; i < 600 && tiles && !tiles->complete(); ++i) Runtime::Frame();
    return tiles;
}

int walk() {
    auto* tiles = boot();
    if (!tiles || !tiles->complete()) {
        std::fprintf(stderr, "the ring did not load\n");
        return 1;
    }
    std::printf("source %s, %zu tiles\n", tiles->feed()->name().c_str(), tiles->tiles().size());
    auto* player = GameObject::Find("Player");
    const double side = tiles->projection().tileSceneSize();
    const auto period = std::chrono::microseconds(16667);
    // Deadlines advance by a fixed period from the start, not from the end of each frame. After a
    // 20 ms frame the 16.667 ms deadline has passed, so the next frame starts at once and has
    // until 33.334 ms. The move and the sleep stay outside the measured time.
    auto paced = [&](auto&& move, int frames, std::vector<double>& out) {
        auto next = Clock::now();
        for (int i = 0; i < frames; ++i) {
            move(i);
            out.push_back(timedFrame());
            next += period;
            std::this_thread::sleep_until(next);
        }
    };
    std::vector<double> standing, walking;
    paced([](int) {}, 300, standing);
    // 12 m/s: east across three tiles, then north across two.
    const float step = 12.0f / 60;
    Vector3 p{0, 0, 0};
    // The casts truncate, and the float step is a hair above 0.2. A side of 300 units therefore
    // gives 4499 frames east and 2999 north, one short of the exact quotients.
    const int east = static_cast<int>(3 * side / step), north = static_cast<int>(2 * side / step);
    int built = 0;
    paced([&](int i) {
        p += i < east ? Vector3{step, 0, 0} : Vector3{0, 0, step};
        // Player and camera move together before the frame is timed, so work set off by crossing a
        // tile edge counts in the walking figures.
        player->transform()->localPosition = p;
        placeCamera(p);
    }, east + north, walking);
    // Tiles held when the walk ends, not a running total.
    built = static_cast<int>(tiles->tiles().size());
    Stats s = stats(standing), w = stats(walking);
    std::printf("standing: %zu frames, median %.2f ms, longest %.2f ms\n", s.n, s.median, s.max);
    std::printf("walking:  %zu frames across 5 tile edges, median %.2f ms, 99th %.2f ms, longest %.2f ms; %d tiles loaded\n",
                w.n, w.median, w.p99, w.max, built);
    Engine::Reset();
    return 0;
}

// Headless, frames back to back with names on and off in turn: what placing and laying out
// the names costs the main thread.
int names() {
    auto* tiles = boot();
    if (!tiles || !tiles->complete()) {
        std::fprintf(stderr, "the ring did not load\n");
        return 1;
    }
    std::vector<double> named, bare;
    size_t shown = 0;
    for (int i = 0; i < 2400; ++i) {
        const bool on = i % 2 == 0;
        tiles->showLabels = on;
        (on ? named : bare).push_back(timedFrame());
        if (auto* layer = mapkit::MapLabelLayer::Find(); layer && on) shown = layer->shown().size();
    }
    size_t candidates = 0;
    for (auto& [id, e] : tiles->tiles())
        if (auto* t = e.object ? e.object->GetComponent<mapkit::MapTile>() : nullptr) candidates += t->labels.size();
    Stats n = stats(named), b = stats(bare);
    std::printf("names: %zu of %zu placed; headless frame median %.3f ms with names, %.3f ms without (99th %.3f / %.3f)\n",
                shown, candidates, n.median, b.median, n.p99, b.p99);
    Engine::Reset();
    return 0;
}

int window(int width, int height) {
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.vsync = false;  // drawing, not the display's rate
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    if (auto opened = Window::Open(wo); !opened) {
        std::fprintf(stderr, "no window (%s): run under xvfb-run\n", opened.message().c_str());
        return 1;
    }
    // Names on and off in alternate frames of one run, so a busy machine slows both alike.
    double medians[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        withMap = pass == 0;
        auto* tiles = boot();
        if (withMap && (!tiles || !tiles->complete())) {
            std::fprintf(stderr, "the ring did not load\n");
            return 1;
        }
        for (int i = 0; i < 30; ++i) Runtime::Frame();  // meshes uploaded
        std::vector<double> named, bare;
        size_t names = 0;
        for (int i = 0; i < 1200; ++i) {
            const bool on = i % 2 == 0;
            if (tiles) tiles->showLabels = on;
            (on ? named : bare).push_back(timedFrame());
            if (auto* layer = mapkit::MapLabelLayer::Find(); layer && on) names = layer->shown().size();
        }
        const size_t drawn = RenderSystem::lastRecord().cameras.at(0).drawn.size();
        int hidden = 0;
        if (tiles)
            for (auto& [id, e] : tiles->tiles())
                for (auto& r : e.layers)
                    if (r && !r->enabled()) ++hidden;
        std::printf("%d tile meshes past the fog\n", hidden);
        auto line = [&](const char* what, const std::vector<double>& frames, size_t shown) {
            Stats s = stats(frames);
            std::printf("%s: %zu frames at %dx%d, %zu draws, %zu names, median %.2f ms, 99th %.2f ms, longest %.2f ms\n",
                        what, s.n, wo.width, wo.height, drawn, shown, s.median, s.p99, s.max);
            return s.median;
        };
        if (withMap) {
            medians[0] = line("map (25 tiles) with names", named, names);
            line("map (25 tiles) without names", bare, 0);
        } else {
            named.insert(named.end(), bare.begin(), bare.end());
            medians[1] = line("same scene without the map", named, 0);
        }
        Engine::Reset();
    }
    std::printf("renderer: %s\n", RenderBackend::Current().description().c_str());
    Window::Close();
    return medians[0] > 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    InstallEngineSystems();
    if (argc == 2 && std::strcmp(argv[1], "walk") == 0) return walk();
    if (argc == 2 && std::strcmp(argv[1], "names") == 0) return names();
    if (argc == 2 && std::strcmp(argv[1], "window") == 0) return window(540, 960);
    // Other sizes tell drawing from filling: window W H (each 64 .. 4096).
    if (argc == 4 && std::strcmp(argv[1], "window") == 0) {
        int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
        if (w >= 64 && w <= 4096 && h >= 64 && h <= 4096) return window(w, h);
        std::fprintf(stderr, "window sizes take 64 .. 4096 pixels\n");
        return 2;
    }
    std::fprintf(stderr, "usage: map_frame_bench walk|names|window\n");
    return 2;
}
