#pragma once
// Writes `name=value` pairs for dumps. Floats come out in the shortest form that reads back as
// the same 32-bit float, so dumps are exact and stable.
#include "engine/core/fields.h"
#include "engine/math/types.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

std::string FormatFloat(float v);
std::string FormatVector(const Vector3& v, int decimals);  // "(x, y, z)" with fixed decimals

class FieldWriter {
public:
    void Field(std::string_view name, int v);
    void Field(std::string_view name, long v);
    void Field(std::string_view name, long long v);
    void Field(std::string_view name, float v);
    void Field(std::string_view name, double v) { Field(name, static_cast<float>(v)); }
    void Field(std::string_view name, bool v);
    void Field(std::string_view name, std::string_view v);
    void Field(std::string_view name, const char* v) { Field(name, std::string_view(v)); }
    void Field(std::string_view name, const std::string& v) { Field(name, std::string_view(v)); }
    void Field(std::string_view name, const Vector3& v);
    void Field(std::string_view name, const FieldValue& v);
    const std::string& text() const { return text_; }

    // For dumps written a line at a time (`dump map`, `dump ads`, …): a line starts with bare words,
    // its kind and what it is about, then its fields; values keep the forms their readers cut by.
    void Word(std::string_view word);  // as it stands, with no name
    void Indent(int spaces);           // before the first word: a line listed under the one above
    void Quoted(std::string_view name, std::string_view v);  // quoted even when one word, so a reader cuts at the quotes
    void Fixed(std::string_view name, double v, int decimals);
    void Field(std::string_view name, const Vector3& v, int decimals);  // "(x, y, z)", see FormatVector
    // Writes the line and its end to `out`, and starts the next one empty.
    void EndLine(std::ostream& out);

private:
    void raw(std::string_view name, std::string_view value);
    std::string text_;
};

class Component;
// Writes the dumped entries of the component's field list (engine/core/fields.h), in its order.
void WriteFields(const Component& c, FieldWriter& w);

}  // namespace engine
