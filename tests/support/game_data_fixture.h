#pragma once
// A fresh data folder with the shipped data set, a booted engine on the manual clock, and the
// game data manager on demand. Restart() closes and reopens as a new run of the game would.
#include "engine/storage/storage.h"
#include "engine/time/wall_clock.h"
#include "game/core/game_data_config.h"
#include "game/core/game_data_manager.h"
#include "game/core/run_statics.h"
#include "kits/mapkit/map_source.h"
#include "kits/store/game_data_store.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

#include <memory>

namespace testing_support {

class GameDataFixture {
public:
    explicit GameDataFixture(int64_t startEpoch = 1767225600, engine::StorageOptions options = {})
        : options_(std::move(options)) {
        open(startEpoch);
    }
    ~GameDataFixture() {
        close();
        // A loading screen reads the map ahead, indexing into the data folder: the folder goes
        // once that is done, or the reading would make it anew.
        mapkit::FinishReadingAhead();
    }

    game::GameDataManager& gdm() { return *game::GameDataManager::Instance(); }
    SceneFixture& scene() { return *scene_; }
    // Quits the run (closing stamp), then starts a new one `secondsLater` on the wall clock.
    void Restart(int64_t secondsLater) {
        int64_t now = engine::WallClock::NowEpoch();
        engine::Runtime::Shutdown();
        close();
        open(now + secondsLater);
    }
    // A new run without the clean shutdown (the process was killed): what was not saved is
    // lost, since the store goes before the objects whose teardown would save.
    void Kill(int64_t secondsLater) {
        int64_t now = engine::WallClock::NowEpoch();
        kits::GameDataStore::Unload();
        engine::Storage::Close();
        scene_.reset();
        open(now + secondsLater);
    }
    const std::filesystem::path& dir() const { return dir_.path(); }
    // A profile with a nickname goes straight to the map (a fresh one registers first).
    void Register(const std::string& name = "Tester") {
        gdm().getUser().User_name = kits::Text{name};
        gdm().registered = true;
        gdm().Save();
    }

private:
    void open(int64_t epoch) {
        game::InstallStaticResets();
        auto options = SceneFixture::defaults();
        options.startEpoch = epoch;
        scene_ = std::make_unique<SceneFixture>("", options);
        kits::GameDataStore::Unload();
        (void)engine::Storage::Open(dir_.path(), options_);  // a folder that cannot open plays in memory
    }
    void close() {
        scene_.reset();
        kits::GameDataStore::Unload();
        engine::Storage::Close();
    }
    engine::StorageOptions options_;
    testing_support::TempDir dir_;
    std::unique_ptr<SceneFixture> scene_;
};

}  // namespace testing_support
