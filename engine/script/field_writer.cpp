#include "engine/script/field_writer.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

std::string FormatFloat(float v) {
    if (v == 0.0f) return "0";  // no "-0"
    return fmt::format("{}", v);
}

std::string FormatVector(const Vector3& v, int decimals) {
    auto one = [&](float f) {
        std::string s = fmt::format("{:.{}f}", f, decimals);
        // A value that rounds to zero prints without its sign.
        if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
        return s;
    };
    // One format call rather than "(" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // prepending a literal to a temporary string.
    return fmt::format("({}, {}, {})", one(v.x), one(v.y), one(v.z));
}

void FieldWriter::raw(std::string_view name, std::string_view value) {
    if (!text_.empty()) text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += value;
}

void FieldWriter::Field(std::string_view n, int v) { raw(n, fmt::to_string(v)); }
void FieldWriter::Field(std::string_view n, long v) { raw(n, fmt::to_string(v)); }
void FieldWriter::Field(std::string_view n, long long v) { raw(n, fmt::to_string(v)); }
void FieldWriter::Field(std::string_view n, float v) { raw(n, FormatFloat(v)); }
void FieldWriter::Field(std::string_view n, bool v) { raw(n, v ? "true" : "false"); }
void FieldWriter::Field(std::string_view n, std::string_view v) {
    // Quote texts that would otherwise run into the next field.
    if (v.empty() || v.find_first_of(" \t\"|") != std::string_view::npos) {
        std::string q = "\"";
        for (char c : v) {
            if (c == '"' || c == '\\') q += '\\';
            q += c;
        }
        q += '"';
        raw(n, q);
    } else {
        raw(n, v);
    }
}
void FieldWriter::Field(std::string_view n, const Vector3& v) {
    raw(n, fmt::format("({},{},{})", FormatFloat(v.x), FormatFloat(v.y), FormatFloat(v.z)));
}

}  // namespace engine
