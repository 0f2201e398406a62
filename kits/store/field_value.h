#pragma once
// The seven field types of the game-data store and their one value type.
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include "engine/core/result.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kits {

// Texts and lists may be null, which the game tells apart from empty.
using Text = std::optional<std::string>;
using IntList = std::optional<std::vector<int32_t>>;
using FloatList = std::optional<std::vector<float>>;
// A list of records is kept as the member records' item keys.
using KeyList = std::optional<std::vector<std::string>>;

// Numbered as the FieldValue alternatives and as the type column of the saved file: do not
// renumber.
enum class FieldType : int { Int = 0, Float = 1, Text = 2, Vector2 = 3, IntList = 4, FloatList = 5, RecordList = 6 };

using FieldValue = std::variant<int32_t, float, Text, glm::vec2, IntList, FloatList, KeyList>;

inline FieldType TypeOf(const FieldValue& v) { return static_cast<FieldType>(v.index()); }
const char* TypeName(FieldType type);

template <FieldType T>
using ValueOf = std::variant_alternative_t<static_cast<size_t>(T), FieldValue>;

// The zero value of a type: 0, 0.0, null text, zero vector, null list.
FieldValue ZeroValue(FieldType type);

// Equal as a field setter sees it: numbers exactly, texts by content, vectors as the engine's
// vector comparison (closer than 1e-5), lists element by element.
bool SameValue(const FieldValue& a, const FieldValue& b);
bool SameVector(glm::vec2 a, glm::vec2 b);

// The static data set's form of a value: numbers, strings or null, [x, y], arrays (of item keys
// for a list of records). Empty optional and `why` set when `json` does not fit `type`.
engine::Result<FieldValue> ValueFromJson(FieldType type, const nlohmann::json& json);
// Non-finite floats become the strings "nan", "inf", "-inf" so that nothing is lost.
nlohmann::json ValueToJson(const FieldValue& value);

}  // namespace kits
