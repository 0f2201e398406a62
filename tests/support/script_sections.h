#pragma once
// Splits the output of a script run at its `echo "== NAME"` lines, so a test reads what each
// dump printed at that moment.
#include <nlohmann/json.hpp>

#include <map>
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

// The profile the section's `dump profile` printed (its one line of JSON), or null.
inline nlohmann::json ProfileIn(const ScriptSection& s) {
    const std::string* line = s.find("{\"User1\"");
    return line ? nlohmann::json::parse(*line, nullptr, false) : nlohmann::json();
}

}  // namespace testing_support
