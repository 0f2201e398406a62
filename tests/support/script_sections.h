#pragma once
// Splits the output of a script run at its `echo "== NAME"` lines, so a test reads what each
// dump printed at that moment.
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// A fresh data folder registers before its first map: a boy called "Tester".
inline const std::string kRegister = "register Tester boy\n";

// The script with the registration right after its first `scene MapScene` line.
inline std::string Registering(const std::string& script) {
    const auto at = script.find("scene MapScene");
    if (at == std::string::npos) return script;
    const auto end = script.find('\n', at);
    return script.substr(0, end + 1) + kRegister + script.substr(end + 1);
}

// The first map start of a fresh data folder, as a player reads it: registered, the demo place
// fixed, the safety warning confirmed and the guide's five steps tapped through.
inline const std::string kFirstMapStart = R"(scene MapScene
register Tester boy
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.1
tap-widget MapUIRoot/GuidePanel
wait 0.1
tap-widget MapUIRoot/GuidePanel
wait 0.1
tap-widget MapUIRoot/GuidePanel
wait 0.1
tap-widget MapUIRoot/GuidePanel
wait 0.1
tap-widget MapUIRoot/GuidePanel
)";

struct ScriptSection {
    std::vector<std::string> lines;
    // The first line that starts with `prefix`, or null.
    const std::string* find(const std::string& prefix) const {
        for (const auto& l : lines)
            if (l.starts_with(prefix)) return &l;
        return nullptr;
    }
    std::vector<std::string> containing(const std::string& text) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
};

inline std::map<std::string, ScriptSection> ScriptSections(const std::string& out) {
    std::map<std::string, ScriptSection> result;
    std::istringstream in(out);
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.starts_with("== ")) current = line.substr(3);
        else if (!current.empty()) result[current].lines.push_back(line);
    }
    return result;
}

// A place on the ground (x, z) from the position column of a `dump scene` line; NaN without one.
struct GroundPoint {
    float x = NAN, z = NAN;
};
inline GroundPoint GroundPointOf(const std::string* line) {
    static const std::regex pos(R"(\| \((-?[0-9.]+), -?[0-9.]+, (-?[0-9.]+)\))");
    std::smatch m;
    if (!line || !std::regex_search(*line, m, pos)) return {};
    return {std::stof(m[1]), std::stof(m[2])};
}
// The place of the first line of `s` that starts with `prefix`.
inline GroundPoint GroundPointAt(const ScriptSection& s, const std::string& prefix) { return GroundPointOf(s.find(prefix)); }
inline float Apart(GroundPoint a, GroundPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The companion's line prefix ("MapCompanion/Animals/…(Clone) |"): the one map object made from
// a companion template; empty without one.
inline std::string CompanionIn(const ScriptSection& s) {
    for (const auto& l : s.lines)
        if (l.starts_with("MapCompanion/Animals") && l.find("(Clone) |") != std::string::npos)
            return l.substr(0, l.find(" |") + 2);
    return {};
}

// The profile the section's `dump profile` printed (its one line of JSON), or null.
inline nlohmann::json ProfileIn(const ScriptSection& s) {
    const std::string* line = s.find("{\"User1\"");
    return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
}

}  // namespace testing_support
