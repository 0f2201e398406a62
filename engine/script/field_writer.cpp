/*
 * Builds a line of dump text in `text_`, mostly as name=value pairs. The Field overloads turn
 * their value into text and hand it to raw(), which puts in the separators, while Word and Indent
 * append to the line directly. EndLine writes the line out and empties the buffer, so one writer
 * serves line after line. WriteFields fills the same buffer from a component by way of a visitor.
 */
#include "engine/script/field_writer.h"

#include "engine/core/component.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

namespace engine {

std::string FormatFloat(float v) {
    if (v == 0.0f) return "0";  // no "-0"
    return fmt::format("{}", v);
}

std::string FormatVector(const Vector3& v, int decimals) {
    auto one = [&](float f) {
        // With 2 decimals, -0.004 gives "-0.00" and comes out as "0.00", while -0.01 keeps its
        // sign because of the 1.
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
    // An indent counts as content here: after Indent(2) a field starts in column 4, where Word
    // would start in column 3.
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
namespace {
std::string quoted(std::string_view v) {
    std::string q = "\"";
    for (char c : v) {
        // Escapes the two characters that ScriptDriver::Tokenize unescapes inside quotes: a"b
        // becomes "a\"b".
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    q += '"';
    return q;
}
}  // namespace

// A backslash alone does not call for quotes: a\b goes out as it stands, whereas Quoted would
// double the backslash.
void FieldWriter::Field(std::string_view n, std::string_view v) {
    // Quote texts that would otherwise run into the next field.
    if (v.empty() || v.find_first_of(" \t\"|") != std::string_view::npos) raw(n, quoted(v));
    else raw(n, v);
}
void FieldWriter::Field(std::string_view n, const Vector3& v) {
    // No spaces inside the brackets, so the triple stays one word, unlike the overload with
    // decimals.
    raw(n, fmt::format("({},{},{})", FormatFloat(v.x), FormatFloat(v.y), FormatFloat(v.z)));
}

void FieldWriter::Word(std::string_view word) {
    // A space before it, unless all the line holds so far is its indent.
    if (text_.find_first_not_of(' ') != std::string::npos) text_ += ' ';
    text_ += word;
}

void FieldWriter::Indent(int spaces) {
    if (spaces > 0) text_.append(static_cast<size_t>(spaces), ' ');
}

void FieldWriter::Quoted(std::string_view n, std::string_view v) { raw(n, quoted(v)); }

void FieldWriter::Fixed(std::string_view n, double v, int decimals) { raw(n, fmt::format("{:.{}f}", v, decimals)); }

void FieldWriter::Field(std::string_view n, const Vector3& v, int decimals) { raw(n, FormatVector(v, decimals)); }

void FieldWriter::EndLine(std::ostream& out) {
    out << text_ << '\n';
    text_.clear();
}

void FieldWriter::Field(std::string_view n, const FieldValue& v) {
    // The type held picks the overload, so each alternative of FieldValue needs a Field that
    // accepts it.
    std::visit([&](const auto& x) { Field(n, x); }, v);
}

namespace {
// Keeps only a reference to the writer, which must therefore outlive the visitor.
class DumpVisitor final : public FieldVisitor {
public:
    explicit DumpVisitor(FieldWriter& w) : FieldVisitor(Walk::Dump), w_(w) {}

private:
    void show(std::string_view name, const FieldValue& v) override { w_.Field(name, v); }
    FieldWriter& w_;
};
}  // namespace

// Appends to the current line without ending it; that is left to the caller.
void WriteFields(const Component& c, FieldWriter& w) {
    DumpVisitor dump(w);
    c.VisitFields(dump);
}

}  // namespace engine
