// Every include of the source tree against the layer and folder order written in
// docs/architecture.md: the build checks the layering, not a reviewer's memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Layers lowest first, each with its folders lowest first.
struct Order {
    std::vector<std::string> layers;
    // A map sorts by name, so the order of the layers has to come from the vector above.
    std::map<std::string, std::vector<std::string>> folders;
};

// Reads the ```layers block: one "layer: folder folder …" line per layer.
bool ReadOrder(std::istream& in, Order& order, std::string& error) {
    // `error` must be empty on entry, because the result at the end is whether it still is.
    std::string line;
    bool inside = false, seen = false;
    while (std::getline(in, line)) {
        if (!inside) {
            // The opening fence must be the whole line; text before it is skipped.
            if (line == "```layers") inside = seen = true;
            continue;
        }
        // Reading stops at the closing fence, so later blocks are not looked at.
        if (line.rfind("```", 0) == 0) break;
        auto colon = line.find(':');
        if (colon == std::string::npos) {
            error = "layers line without a colon: " + line;
            return false;
        }
        std::string layer = line.substr(0, colon);
        order.layers.push_back(layer);
        // Makes the entry even for a line like "app:" with no folders, and Check relies on that
        // when it calls at().
        auto& folders = order.folders[layer];
        // "engine: core ui" gives the layer "engine" and the folders "core" and "ui"; reading by
        // words drops the spaces.
        std::istringstream words(line.substr(colon + 1));
        for (std::string w; words >> w;) folders.push_back(w);
    }
    // A block that is present but has no lines is an error too.
    if (!seen || order.layers.empty()) error = "no ```layers block";
    return error.empty();
}

// Where a path ("engine/ui/button.h") sits: its layer and folder ("" for a layer's root files).
struct Place {
    std::string layer, folder;
};
// "engine/ui/button.h" gives "engine" and "ui", "kits/kits.cpp" gives "kits" and "", and "imgui.h"
// gives two empty strings. Folders below the second level do not count: "engine/ui/a/b.h" still
// sits in "ui".
Place PlaceOf(const std::string& path) {
    auto first = path.find('/');
    if (first == std::string::npos) return {};
    auto second = path.find('/', first + 1);
    return {path.substr(0, first), second == std::string::npos ? "" : path.substr(first + 1, second - first - 1)};
}

// Returns -1 for a name not in the list, which Check tells apart from 0, the lowest place.
int Index(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Empty when `from` may include `to`, else why not. Paths outside the layers are not checked.
std::string Check(const Order& order, const std::string& from, const std::string& to) {
    Place a = PlaceOf(from), b = PlaceOf(to);
    int la = Index(order.layers, a.layer), lb = Index(order.layers, b.layer);
    // "imgui.h" has an empty layer name, gets -1 and passes here.
    if (la < 0 || lb < 0) return {};
    auto folderIndex = [&](const Place& p) {
        const auto& folders = order.folders.at(p.layer);
        // Root files rank above the layer's folders: with "store" at 0 and "mapkit" at 1, the root
        // of "kits" gets 2. It may include both, and neither may include it.
        return p.folder.empty() ? static_cast<int>(folders.size()) : Index(folders, p.folder);
    };
    int fa = folderIndex(a), fb = folderIndex(b);
    // Comes before the layer comparison, so a file in an unlisted folder is reported even when it
    // includes something from a lower layer.
    if (fa < 0) return a.layer + "/" + a.folder + " is not in the order";
    if (lb > la) return b.layer + " is above " + a.layer;
    // A lower layer is open as a whole, so the target's folder does not matter here, listed or
    // not.
    if (lb < la) return {};
    if (fb < 0) return b.layer + "/" + b.folder + " is not in the order";
    // Equal places pass, so files of one folder may include each other. With "core" at 0 and "ui"
    // at 1, core including ui fails and ui including core passes.
    if (fb > fa) return b.layer + "/" + (b.folder.empty() ? "(root)" : b.folder) + " is above " + a.layer + "/" + a.folder;
    return {};
}

Order ReadProjectOrder() {
    std::ifstream in(fs::path(PURRSUIT_SOURCE_DIR) / "docs" / "architecture.md");
    Order order;
    std::string error;
    // EXPECT does not leave the function, so after a failure the caller can get an empty order and
    // has to check for it.
    EXPECT_TRUE(in) << "cannot read docs/architecture.md";
    EXPECT_TRUE(ReadOrder(in, order, error)) << error;
    return order;
}

// Tries the parser and Check on a small order held in memory, apart from the real tree and its
// document.
TEST(IncludeOrder, TheRulesRead) {
    std::istringstream doc("text\n```layers\nengine: core ui\nkits: store mapkit\napp:\n```\n");
    Order order;
    std::string error;
    ASSERT_TRUE(ReadOrder(doc, order, error)) << error;
    struct Case {
        const char *from, *to;
        bool allowed;
    } cases[] = {
        {"engine/ui/button.cpp", "engine/core/engine.h", true},
        {"engine/ui/button.cpp", "engine/ui/button.h", true},
        {"engine/core/engine.cpp", "engine/ui/ui.h", false},  // up inside a layer
        {"engine/core/engine.cpp", "kits/store/store.h", false},  // up a layer
        {"kits/mapkit/tiles.cpp", "kits/store/store.h", true},
        {"kits/store/store.cpp", "kits/mapkit/tiles.h", false},
        {"kits/kits.cpp", "kits/mapkit/tiles.h", true},  // a layer's root is its top
        {"kits/store/store.cpp", "kits/kits.h", false},
        {"kits/webcam/cam.cpp", "engine/core/engine.h", false},  // folder not in the order
        {"app/main.cpp", "kits/mapkit/tiles.h", true},
        {"engine/ui/button.cpp", "imgui.h", true},  // not ours
    };
    // Check returns a reason, so an empty string means the include is allowed.
    for (const auto& c : cases) EXPECT_EQ(Check(order, c.from, c.to).empty(), c.allowed) << c.from << " → " << c.to;
    std::istringstream none("no block here\n");
    Order empty;
    EXPECT_FALSE(ReadOrder(none, empty, error));
}

TEST(IncludeOrder, EveryIncludeOfTheTreeFollowsIt) {
    Order order = ReadProjectOrder();
    ASSERT_FALSE(order.layers.empty());
    const fs::path root(PURRSUIT_SOURCE_DIR);
    // Matches quoted includes only; <vector> and a line that starts with // do not match. The
    // captured path has to be written from the source root, or Check finds no layer for it and
    // lets it pass.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> problems;
    int files = 0;
    for (const auto& layer : order.layers) {
        // A listed layer may have no folder yet, and the iterator would throw on a missing path.
        if (!fs::exists(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            // PlaceOf splits at forward slashes and expects the layer first, hence the relative
            // generic form.
            std::string from = fs::relative(entry.path(), root).generic_string();
            // A file checked against itself can fail only because its folder is not in the order.
            // This reports such a file even when it includes nothing.
            if (std::string why = Check(order, from, from); !why.empty()) problems.push_back(from + ": " + why);
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                if (std::string why = Check(order, from, m[1]); !why.empty())
                    problems.push_back(from + ":" + std::to_string(number) + ": includes " + m[1].str() + " (" + why + ")");
            }
        }
    }
    // A walk that found hardly any files would report no problems and pass, so the count is
    // checked as well.
    EXPECT_GT(files, 100);
    std::string all;
    // Problems are gathered into one message, so a single run shows the full list.
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << "against the order in docs/architecture.md:\n" << all;
}

}  // namespace
