/*
 * Holds one parsed data set for the whole process and feeds it to the game-data store on demand.
 * EnsureGameDataLoaded returns at once if a store exists; otherwise it takes the configured data
 * set, or reads the default file, and loads the store from it. The first caller therefore decides
 * which data the store gets.
 */
#include "game/core/game_data_config.h"

#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "game/core/data_set.h"
#include "kits/store/game_data_store.h"

#include <optional>

namespace game {
namespace {
std::optional<nlohmann::json> dataSet;
}

engine::Result<> ConfigureDataSet(const std::filesystem::path& file) {
    auto r = LoadDataSet(file);
    if (!r) return engine::Result<>::Fail(r.message());
    // Reached only after a successful read, so a failed call leaves the earlier data set in use.
    dataSet = std::move(r).value();
    return {};
}

const nlohmann::json* ConfiguredDataSet() {
    if (!dataSet) {
        if (auto configured = ConfigureDataSet(DefaultDataSetPath()); !configured) {
            engine::Log::Error(configured.message());
            // The failure is not remembered: the next call tries the default file again.
            return nullptr;
        }
    }
    return &*dataSet;
}

bool EnsureGameDataLoaded() {
    if (kits::GameDataStore::Current()) return true;
    // Without an open data folder the store plays in memory (and says progress is not kept).
    const nlohmann::json* data = ConfiguredDataSet();
    if (!data) return false;
    engine::Result<> r = kits::GameDataStore::Load(*data);
    if (!r) {
        engine::Log::Errorf("game data: {}", r.message());
        return false;
    }
    return true;
}

}  // namespace game
