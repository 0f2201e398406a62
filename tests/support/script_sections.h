#pragma once
// Splits the output of a script run at its `echo "== NAME"` lines, so a test reads what each
// dump printed at that moment.
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The first map start of a fresh data folder, as a player reads it: the demo place fixed, the
// safety warning confirmed and the guide's five steps tapped through.
inline const std::string kFirstMapStart = R"(scene MapScene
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

}  // namespace testing_support
