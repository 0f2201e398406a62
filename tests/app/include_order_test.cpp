// Every include of the source tree against the layer and folder order written in
// docs/architecture.md: the build checks the layering, not a reviewer's memory. One folder
// deeper, a folder's root files and its sub-folders include each other in no cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Layers lowest first, each with its folders lowest first.
struct Order {
    // Position is rank: a layer may include itself and the layers before it in this list.
    std::vector<std::string> layers;
    // Keyed by layer name. A layer listed without folders still has an entry here, an empty one,
    // and Check relies on that when it looks the layer up with at().
    std::map<std::string, std::vector<std::string>> folders;
};

// Reads the ```layers block: one "layer: folder folder …" line per layer.
bool ReadOrder(std::istream& in, Order& order, std::string& error) {
    std::string line;
    bool inside = false, seen = false;
    while (std::getline(in, line)) {
        if (!inside) {
            // The opening fence must match the whole line, so trailing blanks would leave the
            // block unfound.
            if (line == "```layers") inside = seen = true;
            continue;
        }
        // rfind from position 0 is a prefix test. The first closing fence ends the reading; a
        // block that runs to the end of the input is accepted too.
        if (line.rfind("```", 0) == 0) break;
        auto colon = line.find(':');
        // A blank line inside the block also lands here and fails the read, with the layers before
        // it already in `order`.
        if (colon == std::string::npos) {
            error = "layers line without a colon: " + line;
            return false;
        }
        std::string layer = line.substr(0, colon);
        order.layers.push_back(layer);
        // operator[] creates the entry even when no folder follows the colon, as in "app:".
        auto& folders = order.folders[layer];
        std::istringstream words(line.substr(colon + 1));
        for (std::string w; words >> w;) folders.push_back(w);
    }
    if (!seen || order.layers.empty()) error = "no ```layers block";
    // The result is read off `error`, so the caller must pass it in empty.
    return error.empty();
}

// Where a path ("engine/ui/button.h") sits: its layer and folder ("" for a layer's root files).
struct Place {
    std::string layer, folder;
};
// "engine/ui/button.h" has its slashes at 6 and 9, giving layer "engine" and folder "ui". Deeper
// folders are dropped: "engine/render/gl/backend.h" sits in "render". A bare "imgui.h" gives two
// empty names, which match no layer.
Place PlaceOf(const std::string& path) {
    auto first = path.find('/');
    if (first == std::string::npos) return {};
    auto second = path.find('/', first + 1);
    return {path.substr(0, first), second == std::string::npos ? "" : path.substr(first + 1, second - first - 1)};
}

// Gives the rank of a name, or -1 when it is not listed; callers must test for that before
// comparing ranks.
int Index(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Empty when `from` may include `to`, else why not. Paths outside the layers are not checked.
std::string Check(const Order& order, const std::string& from, const std::string& to) {
    Place a = PlaceOf(from), b = PlaceOf(to);
    int la = Index(order.layers, a.layer), lb = Index(order.layers, b.layer);
    if (la < 0 || lb < 0) return {};
    auto folderIndex = [&](const Place& p) {
        const auto& folders = order.folders.at(p.layer);
        // Root files rank one past the last folder. With "kits: store mapkit" the ranks are store
        // 0, mapkit 1, root 2, so kits/kits.cpp may include mapkit, while store may not include
        // kits/kits.h.
        return p.folder.empty() ? static_cast<int>(folders.size()) : Index(folders, p.folder);
    };
    int fa = folderIndex(a), fb = folderIndex(b);
    // Tested before the layers are compared, so a file in an unlisted folder is refused even when
    // it includes something from a lower layer.
    if (fa < 0) return a.layer + "/" + a.folder + " is not in the order";
    if (lb > la) return b.layer + " is above " + a.layer;
    // A lower layer is open as a whole; folder order counts only within one layer.
    if (lb < la) return {};
    if (fb < 0) return b.layer + "/" + b.folder + " is not in the order";
    if (fb > fa) return b.layer + "/" + (b.folder.empty() ? "(root)" : b.folder) + " is above " + a.layer + "/" + a.folder;
    return {};
}

// One folder deeper than Place: "kits/mapkit/geometry" for kits/mapkit/geometry/tile_mesh_data.h,
// "kits/mapkit" for kits/mapkit/map_tiles.h; "" for a layer's root files.
std::string SubPlaceOf(const std::string& path) {
    std::vector<std::string> parts;
    std::istringstream in(path);
    for (std::string p; std::getline(in, p, '/');) parts.push_back(p);
    // The file name counts as a part, so three parts mean a file directly in a folder, and fewer
    // mean a layer's root file or a path outside the layers.
    if (parts.size() < 3) return {};
    return parts[0] + "/" + parts[1] + (parts.size() > 3 ? "/" + parts[2] : "");
}
// Cuts back to the first two names: "kits/mapkit/geometry" and "kits/mapkit" both give
// "kits/mapkit", so a folder's root files are compared with its sub-folders.
std::string FolderOf(const std::string& subPlace) {
    auto second = subPlace.find('/', subPlace.find('/') + 1);
    return subPlace.substr(0, second);
}

struct Include {
    std::string from, to, where;  // `where`: "file:line" of the include
};

// Each cycle among the sub-places of one folder, with the includes that make it.
std::vector<std::string> SubFolderCycles(const std::vector<Include>& includes) {
    // Sorted maps make the visiting order, and so the text of each cycle, independent of the order
    // in which files were read.
    std::map<std::string, std::map<std::string, std::string>> edges;  // from → to → first include
    for (const Include& i : includes) {
        std::string a = SubPlaceOf(i.from), b = SubPlaceOf(i.to);
        // Includes between different folders are left to Check; here only edges inside one folder
        // matter.
        if (a.empty() || b.empty() || a == b || FolderOf(a) != FolderOf(b)) continue;
        // emplace keeps the include already stored, so later ones between the same two places do
        // not replace it.
        edges[a].emplace(b, i.where + " includes " + i.to);
    }
    std::vector<std::string> cycles;
    std::set<std::string> done;
    std::vector<std::string> path;
    // Depth-first walk: `path` holds the chain from the start to the current place, `done` the
    // places already expanded from any start.
    std::function<void(const std::string&)> visit = [&](const std::string& at) {
        // This test must come before the one on `done`: each place on the path is in `done`
        // already, so the other order would return without reporting a cycle.
        if (auto on = std::find(path.begin(), path.end(), at); on != path.end()) {
            std::string text = "sub-folder cycle: ", why;
            for (auto it = on; it != path.end(); ++it) {
                // The last place on the path has no successor there; its edge leads back to `at`
                // and closes the ring.
                const std::string& next = it + 1 == path.end() ? at : *(it + 1);
                text += *it + " -> ";
                why += (why.empty() ? "" : "; ") + edges[*it][next];
            }
            cycles.push_back(text + at + " (" + why + ")");
            return;
        }
        // In a ring a, b, c the walk from a reports it; the later starts from b and c stop here,
        // so it is named once.
        if (!done.insert(at).second) return;
        path.push_back(at);
        // edges[at] may add an empty entry for a place that includes nothing. Insertion into a
        // std::map leaves iterators and references valid, so this loop and the outer one can go
        // on.
        for (const auto& [to, _] : edges[at]) visit(to);
        path.pop_back();
    };
    for (const auto& [from, _] : edges) visit(from);
    return cycles;
}

Order ReadProjectOrder() {
    std::ifstream in(fs::path(PURRSUIT_SOURCE_DIR) / "docs" / "architecture.md");
    Order order;
    std::string error;
    // ASSERT_ macros need a void function, so failures are only recorded here and the caller has
    // to check for an empty order.
    EXPECT_TRUE(in) << "cannot read docs/architecture.md";
    EXPECT_TRUE(ReadOrder(in, order, error)) << error;
    return order;
}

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
    // An empty answer from Check means the include is allowed.
    for (const auto& c : cases) EXPECT_EQ(Check(order, c.from, c.to).empty(), c.allowed) << c.from << " → " << c.to;
    std::istringstream none("no block here\n");
    Order empty;
    EXPECT_FALSE(ReadOrder(none, empty, error));
}

TEST(IncludeOrder, ASubFolderCycleIsFoundWithTheIncludesThatMakeIt) {
    std::vector<Include> includes = {
        {"kits/mapkit/tiles.cpp", "kits/mapkit/geometry/mesh.h", "kits/mapkit/tiles.cpp:3"},
        {"kits/mapkit/geometry/mesh.h", "kits/mapkit/features/geo.h", "kits/mapkit/geometry/mesh.h:5"},
        {"kits/mapkit/osm/source.cpp", "kits/mapkit/tiles.h", "kits/mapkit/osm/source.cpp:2"},
        {"kits/mapkit/osm/source.cpp", "kits/store/store.h", "kits/mapkit/osm/source.cpp:4"},
        {"engine/render/gl/backend.cpp", "engine/render/mesh.h", "engine/render/gl/backend.cpp:8"},
        {"engine/ui/present.cpp", "engine/render/gl/backend.h", "engine/ui/present.cpp:4"},  // another folder
    };
    // There are edges but no way back: mapkit leads to geometry and on to features, and osm leads
    // to mapkit, which never returns to osm.
    EXPECT_TRUE(SubFolderCycles(includes).empty());
    // Each of these two adds the missing way back: geometry to mapkit, and render to gl.
    includes.push_back({"kits/mapkit/geometry/mesh.cpp", "kits/mapkit/tiles.h", "kits/mapkit/geometry/mesh.cpp:2"});
    includes.push_back({"engine/render/system.cpp", "engine/render/gl/backend.h", "engine/render/system.cpp:10"});
    const std::vector<std::string> cycles = SubFolderCycles(includes);
    EXPECT_EQ(cycles, (std::vector<std::string>{
                          "sub-folder cycle: engine/render -> engine/render/gl -> engine/render (engine/render/system.cpp:10 "
                          "includes engine/render/gl/backend.h; engine/render/gl/backend.cpp:8 includes engine/render/mesh.h)",
                          "sub-folder cycle: kits/mapkit -> kits/mapkit/geometry -> kits/mapkit (kits/mapkit/tiles.cpp:3 "
                          "includes kits/mapkit/geometry/mesh.h; kits/mapkit/geometry/mesh.cpp:2 includes kits/mapkit/tiles.h)",
                      }));
    // Three sub-places round: one cycle, named once.
    std::vector<Include> round = {
        {"game/map/a/x.h", "game/map/b/y.h", "game/map/a/x.h:1"},
        {"game/map/b/y.h", "game/map/c/z.h", "game/map/b/y.h:1"},
        {"game/map/c/z.h", "game/map/a/x.h", "game/map/c/z.h:1"},
    };
    EXPECT_EQ(SubFolderCycles(round).size(), 1u);
}

TEST(IncludeOrder, EveryIncludeOfTheTreeFollowsIt) {
    Order order = ReadProjectOrder();
    ASSERT_FALSE(order.layers.empty());
    const fs::path root(PURRSUIT_SOURCE_DIR);
    // Only quoted includes at the start of a line match; angle brackets and lines commented out
    // with // do not.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> problems;
    std::vector<Include> includes;
    int files = 0;
    for (const auto& layer : order.layers) {
        // The directory iterator would throw on a folder that does not exist.
        if (!fs::exists(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            // Forward slashes on each platform, because the place functions split on '/'.
            std::string from = fs::relative(entry.path(), root).generic_string();
            // Checked against itself, a file can fail only by sitting in an unlisted folder, which
            // is thus found even if the file includes nothing.
            if (std::string why = Check(order, from, from); !why.empty()) problems.push_back(from + ": " + why);
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                includes.push_back({from, m[1], from + ":" + std::to_string(number)});
                if (std::string why = Check(order, from, m[1]); !why.empty())
                    problems.push_back(from + ":" + std::to_string(number) + ": includes " + m[1].str() + " (" + why + ")");
            }
        }
    }
    // A walk that finds no files would report no problems and pass; this floor prevents that.
    EXPECT_GT(files, 100);
    // Cycles can be searched only now, since an edge may come from any file of the tree.
    for (const std::string& cycle : SubFolderCycles(includes)) problems.push_back(cycle);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << "against the order in docs/architecture.md:\n" << all;
}

}  // namespace
