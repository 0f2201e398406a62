#include "app/runner.h"

#include "app/options.h"
#include "app/test_scene.h"
#include "engine/host/application.h"
#include "engine/app/engine_systems.h"
#include "engine/app/permissions.h"
#include "engine/app/runtime.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/sensors.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_driver.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/widget_gallery.h"
#include "game/core/data_set.h"
#include "game/core/game_data_config.h"
#include "kits/store/game_data_store.h"
#include "game/game.h"
#include "game/scenes/boot_scenes.h"
#include "kits/ads/ads_kit.h"
#include "kits/kits.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>

namespace app {
namespace {
std::atomic<bool> stopRequested{false};
extern "C" void onStopSignal(int) { stopRequested = true; }

void registerEverything() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::InstallEngineSystems();
    RegisterTestScene();
    engine::RegisterWidgetGallery();
    kits::RegisterKits();
    game::RegisterGame();
}
}  // namespace

int Run(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    registerEverything();
    Options opt;
    int parsed = ParseOptions(argc, argv, opt);
    if (parsed >= 0) return parsed;
    // The glyphs rasterise while the window opens.
    engine::UIFonts::Prepare();

    engine::ScriptDriver script;
    if (!opt.scriptPath.empty()) {
        if (auto loaded = script.Load(opt.scriptPath); !loaded) {
            std::cerr << loaded.message() << "\n";
            return 2;
        }
    }
    if (!engine::SceneManager::HasScene(opt.firstScene)) {
        std::cerr << "purrsuit: unknown scene '" << opt.firstScene << "'\n";
        return 2;
    }

    // A broken data set stops start-up: the game cannot run on half a table.
    auto dataSet =
        game::ConfigureDataSet(opt.dataSetPath.empty() ? game::DefaultDataSetPath() : std::filesystem::path(opt.dataSetPath));
    if (!dataSet) {
        std::cerr << "purrsuit: " << dataSet.message() << "\n";
        return 2;
    }

    if (auto fill = kits::ads::ConfigureAdFill(opt.ads); !fill) {
        std::cerr << "purrsuit: " << fill.message() << "\n";
        return 2;
    }

    engine::Log::SetVerbose(opt.verbose);
    engine::Runtime::Boot(opt.runtime);
    auto dataDir = engine::Storage::ResolveDataDir(opt.dataDir);
    if (auto opened = engine::Storage::Open(dataDir); !opened) {
        // A second copy on one folder would fight the first over the save: it does not start
        // (and leaves the first copy's log file alone).
        if (engine::Storage::LastOpenFailure() == engine::OpenFailure::InUse) {
            std::cerr << "purrsuit: " << opened.message() << "\n";
            engine::Runtime::Shutdown();
            return 2;
        }
        engine::Log::Errorf("The saved game cannot be kept: {}", opened.message());
    }
    // The whole log, also what the terminal leaves out, beside the saved game.
    engine::Log::OpenFile((dataDir / kLogFileName).string());
    // The store reads and makes what it needs before any scene may use the disk (the map's
    // index can take the last free space).
    (void)game::EnsureGameDataLoaded();
    const bool scripted = !opt.scriptPath.empty();
    if (!opt.headless) {
        engine::WindowOptions wo;
        wo.width = opt.runtime.width;
        wo.height = opt.runtime.height;
        wo.fullscreen = opt.fullscreen;
        wo.dpi = opt.runtime.dpi;
        // Scripts measure the screen as the command line says, whatever the display reports.
        wo.forceDpi = opt.dpiGiven || scripted;
        if (auto opened = engine::Window::Open(wo); !opened) {
            engine::Log::Statusf("No window ({}): running headless", opened.message());
            opt.headless = true;
        }
    }
    engine::Log::Statusf("Purrsuit {} starting ({}, {} clock)", engine::Application::version(),
                       opt.headless ? "headless" : "window", opt.runtime.manualClock ? "manual" : "real");

    engine::Permission::Reset();
    if (!opt.permissions.empty()) engine::Permission::UseFixedAnswers(opt.permissions == "granted");

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    game::StartIn(opt.firstScene);

    auto& eng = engine::Engine::Get();
    long frames = 0;
    bool shotAsked = opt.screenshotAt < 0;
    std::string shotError;
    while (true) {
        engine::Window::PumpEvents();
        if (scripted && !script.BeforeFrame(std::cout)) break;
        // The first frame whose time reaches the moment is the one written.
        double next = engine::Time::timeAsDouble() + (opt.runtime.manualClock ? engine::Runtime::kTick : 0);
        if (!shotAsked && next + 1e-9 >= opt.screenshotAt) {
            shotAsked = true;
            engine::RenderSystem::RequestScreenshot(opt.screenshotFile, [&shotError](const engine::Result<>& written) {
                if (!written) {
                    shotError = "purrsuit: --screenshot-at: " + written.message();
                    engine::Application::Quit();
                }
            });
        }
        engine::Runtime::Frame();
        if (++frames == 1) {
            // The start-up bench reads this line beside the bare SDL program's.
            auto wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            engine::Log::Statusf("First frame {} {:.1f} ms into the run (wall clock {:.6f})", opt.headless ? "done" : "presented",
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(), wall);
            // The driver probe takes tens of milliseconds (more without a sound card): on a worker,
            // and only once the first frame is out, so it takes nothing from it.
            if (!opt.headless) engine::AudioSystem::OpenDeviceInBackground();
        }
        if (stopRequested) engine::Application::Quit();
        if (eng.quitRequested()) break;
        if (opt.maxFrames > 0 && frames >= opt.maxFrames) break;
        if (!opt.quitOnScene.empty() && engine::SceneManager::GetActiveScene()->name() == opt.quitOnScene) break;
    }
    if (!shotAsked)
        shotError = fmt::format("purrsuit: --screenshot-at {}: the run ended at {:.2f} s, before that moment; no screenshot "
                                "was written", opt.screenshotAt, engine::Time::timeAsDouble());
    std::cout.flush();
    engine::Runtime::Shutdown();
    kits::GameDataStore::Unload();
    engine::Storage::Close();
    engine::AudioSystem::CloseDevice();
    engine::Window::Close();
    engine::RenderBackend::Install(nullptr);  // an offscreen context goes before the statics
    if (script.failed()) {
        engine::Log::CloseFile();
        std::cerr << script.failure() << "\n";
        return 2;
    }
    if (!shotError.empty()) {
        engine::Log::CloseFile();
        std::cerr << shotError << "\n";
        return 2;
    }
    engine::Log::Infof("Purrsuit stopped after {} frames", frames);
    engine::Log::CloseFile();
    return 0;
}

}  // namespace app
