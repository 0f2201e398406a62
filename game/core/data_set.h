#pragma once
// The static data set: read from its JSON file and checked against what the game relies on
// (the 21 templates in template-key order, the two tables, the profile, the two lists, the
// shop's offers and their limit), so a broken file stops start-up with a message naming the
// item and field. The envelope (items, keys, schemas) is the store's form and is checked by kits/store/data_set_form.h.
#include "engine/core/result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game {

// The shipped data set (configuration: the runner may name another file).
std::filesystem::path DefaultDataSetPath();

// The largest data-set file read (the shipped one has about 21 KB).
inline constexpr long long kMaxDataSetBytes = 64 << 20;
// Reads, parses and validates a data-set file. A failure names file, item and field.
engine::Result<nlohmann::json> LoadDataSet(const std::filesystem::path& file);
// Parses and validates text; `origin` names it in messages.
engine::Result<nlohmann::json> ParseDataSet(const std::string& text, const std::string& origin);
// Empty when the data set is valid, else the first fault found.
std::string ValidateDataSet(const nlohmann::json& data);

}  // namespace game
