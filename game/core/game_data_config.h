#pragma once
// Where the game's data comes from: the static data set (checked at start-up) and the open
// storage of the data folder. The runner configures both; the game data manager loads the
// store from them when it comes to life.
#include "engine/core/result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game {

// Reads and checks a data-set file; a failure's message names the item and field.
engine::Result<> ConfigureDataSet(const std::filesystem::path& file);
// The data set in use (the shipped one, read on first need, when none was configured).
const nlohmann::json* ConfiguredDataSet();
// Loads the game-data store from the data set and the open storage (in memory when none is
// open) unless it is loaded already; false (with a log line) when there is no valid data set.
bool EnsureGameDataLoaded();

}  // namespace game
