#pragma once
// The data set's form, shared by everything that reads one:
//   {"items": [{"key": K, "schema": S, "fields": {field: value, ...}}, ...]}
// Reading checks this envelope once, here; what the schemas and fields must hold is for the
// layer that knows them.
#include "engine/core/result.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kits {

// Parses data-set text. A number too large for any field (e.g. 1e400) is refused naming the
// item and field it stands in, as far as the text has got; other syntax faults give the JSON
// reader's message.
engine::Result<nlohmann::json> ParseDataSetText(const std::string& text);

// Checks the envelope: an object with a list "items" of objects with only "key", "schema" and
// "fields", a unique text key, a text schema and an object (or no) "fields".
engine::Result<> CheckDataSetEnvelope(const nlohmann::json& dataSet);

}  // namespace kits
