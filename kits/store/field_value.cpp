/*
 * Converts field values to and from JSON, and compares them. Reading is driven by the field type,
 * because JSON alone is ambiguous: 1 fits an int or a float, and "nan" may be a text or a float.
 * Writing needs no type, as the variant's held alternative picks the form. Lists share one reader
 * that takes the element reader as an argument, so list elements and vector components obey the
 * same range rules as single numbers.
 */
#include "kits/store/field_value.h"

#include "engine/script/number_range.h"
#include "engine/text/enum_name.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace kits {
using nlohmann::json;

// The names stand in the order of FieldType's numbers, so the two lists must change together.
const char* TypeName(FieldType type) {
    static constexpr std::array kNames{"int", "float", "text", "vector2", "list of int", "list of float", "list of records"};
    return engine::EnumName(type, kNames);
}

FieldValue ZeroValue(FieldType type) {
    switch (type) {
        case FieldType::Int: return int32_t{0};
        case FieldType::Float: return 0.0f;
        // A null text, not an empty one; the lists below are null in the same way.
        case FieldType::Text: return Text{};
        case FieldType::Vector2: return glm::vec2{0.0f, 0.0f};
        case FieldType::IntList: return IntList{};
        case FieldType::FloatList: return FloatList{};
        case FieldType::RecordList: return KeyList{};
    }
    // Reached only by a number cast to FieldType that matches no enumerator.
    return int32_t{0};
}

bool SameVector(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    // Compares squared lengths to spare the root. A NaN component makes the test false, so such a
    // vector differs even from itself.
    return d.x * d.x + d.y * d.y < 9.99999944e-11f;
}

bool SameValue(const FieldValue& a, const FieldValue& b) {
    // Must come first: std::get on b below would throw if b held another type.
    if (a.index() != b.index()) return false;
    if (auto* va = std::get_if<glm::vec2>(&a)) return SameVector(*va, std::get<glm::vec2>(b));
    // Floats here, also inside lists, get no tolerance, and NaN never equals NaN. A null list
    // differs from an empty one.
    return a == b;
}

namespace {
namespace ranges = engine::ranges;
using engine::Result;

Result<int32_t> intFromJson(const json& j) {
    // An unsigned number above int64's range would read back as a negative one: compare it as
    // it was written.
    if (j.is_number_unsigned()) {
        // 3000000000 fails this test and falls through to the range error at the end. The unsigned
        // test goes first because is_number_integer is also true for unsigned numbers.
        if (j.get<uint64_t>() <= static_cast<uint64_t>(ranges::kInt32.max)) return static_cast<int32_t>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
        if (engine::InRange(j.get<int64_t>(), ranges::kInt32)) return static_cast<int32_t>(j.get<int64_t>());
    } else {
        // Numbers written with a fraction or exponent end here too, so 1.0 is refused.
        return Result<>::Fail("expected a 32-bit integer");
    }
    return Result<>::Fail(engine::RangeError(j.dump(), ranges::kInt32));
}

Result<float> floatFromJson(const json& j) {
    if (j.is_number()) {
        double v = j.get<double>();
        // The range is tested on the double, before narrowing could overflow.
        if (engine::InRange(v, ranges::kFloat32)) return static_cast<float>(v);
        return Result<>::Fail(engine::RangeError(j.dump(), ranges::kFloat32));
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Exactly the three spellings floatToJson writes; another string is refused.
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return Result<>::Fail("expected a number in float range");
}

json floatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);  // a double holds every float exactly and prints back to it
}

// Null gives a null list and [] an empty one. The first bad element fails the whole list and is
// named by its zero-based index: [1, "a"] read as integers reports element 1.
template <typename T, typename Read>
Result<FieldValue> listFromJson(const json& j, Read read, const char* what) {
    if (j.is_null()) return FieldValue{std::optional<std::vector<T>>{}};
    if (!j.is_array()) return Result<>::Fail(fmt::format("expected a list of {} or null", what));
    std::vector<T> out;
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        auto v = read(j[i]);
        if (!v) return Result<>::Fail(fmt::format("element {}: {}", i, v.message()));
        out.push_back(*v);
    }
    return FieldValue{std::optional<std::vector<T>>{std::move(out)}};
}
}  // namespace

engine::Result<FieldValue> ValueFromJson(FieldType type, const json& j) {
    switch (type) {
        case FieldType::Int:
            if (auto v = intFromJson(j)) return FieldValue{*v};
            else return Result<>::Fail(v.message());
        case FieldType::Float:
            if (auto v = floatFromJson(j)) return FieldValue{*v};
            else return Result<>::Fail(v.message());
        case FieldType::Text:
            if (j.is_null()) return FieldValue{Text{}};
            if (j.is_string()) return FieldValue{Text{j.get<std::string>()}};
            return Result<>::Fail("expected a text or null");
        case FieldType::Vector2:
            if (j.is_array() && j.size() == 2) {
                // Both components are read before either is judged; if both are bad, only x is
                // reported.
                auto x = floatFromJson(j[0]), y = floatFromJson(j[1]);
                if (x && y) return FieldValue{glm::vec2{*x, *y}};
                return Result<>::Fail(x ? "y: " + y.message() : "x: " + x.message());
            }
            return Result<>::Fail("expected [x, y]");
        case FieldType::IntList: return listFromJson<int32_t>(j, intFromJson, "32-bit integers");
        case FieldType::FloatList: return listFromJson<float>(j, floatFromJson, "numbers");
        case FieldType::RecordList:
            // Checks only that each key is a string, not that a record with that key exists.
            return listFromJson<std::string>(
                j,
                [](const json& e) -> Result<std::string> {
                    if (e.is_string()) return e.get<std::string>();
                    return Result<>::Fail("expected an item key");
                },
                "item keys");
    }
    return Result<>::Fail("unknown field type");
}

json ValueToJson(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            // The order of branches matters: FloatList needs its own, since its elements may be
            // non-finite, while the last branch takes texts, int lists and key lists, which
            // convert directly once null is ruled out.
            if constexpr (std::is_same_v<T, int32_t>) return v;
            else if constexpr (std::is_same_v<T, float>) return floatToJson(v);
            else if constexpr (std::is_same_v<T, glm::vec2>) return json::array({floatToJson(v.x), floatToJson(v.y)});
            else if constexpr (std::is_same_v<T, FloatList>) {
                if (!v) return nullptr;
                json out = json::array();
                for (float f : *v) out.push_back(floatToJson(f));
                return out;
            } else {
                if (!v) return nullptr;
                return json(*v);
            }
        },
        value);
}

}  // namespace kits
