// A scripted walk through central Vaduz on the shipped map: the town hall's supply point wakes
// while the avatar stands at it, the avatar's spawner places a cat near it on its schedule and
// drops it once the avatar has walked far away, and the tile animals stand where they stood
// after the map is loaded again.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The fixes: central Vaduz, then two tile corners well away from every tile's animal (about
// 104 m north-east and south-west of the origin tile's centre).
const char* kScript = R"(scene MapScene
fix 47.1410 9.5209
wait 2
fix-object "name:w28712183:Rathaus Vaduz"
wait 1
echo "== at the town hall"
dump scene
fix 47.141162 9.522402
wait 8
echo "== first look"
dump scene
fix 47.139292 9.519652
wait 180
echo "== third look"
dump scene
load MapScene
wait 2
echo "== map again"
dump scene
quit
)";

using Section = testing_support::ScriptSection;
const auto sections = testing_support::ScriptSections;

using testing_support::GroundPoint;
GroundPoint positionOf(const std::string& line) { return testing_support::GroundPointOf(&line); }

// Animals the avatar's spawner placed (children of the map, keyed by play time).
std::vector<std::string> spawnerAnimals(const Section& s) {
    std::vector<std::string> out;
    for (const auto& l : s.lines)
        if (l.find("SimpleAnimal") != std::string::npos && l.find("nameSet=Player ") != std::string::npos)
            out.push_back(l);
    return out;
}

// Tile name → what its animal is (template, place, level, unique id), "" for a tile that drew none.
std::map<std::string, std::string> tileAnimals(const Section& s) {
    static const std::regex tile(R"(^Map/(tile_17_[0-9]+_[0-9]+) \|.*MapTileAnimals)");
    static const std::regex animal(R"(^Map/(tile_17_[0-9]+_[0-9]+)/[^/|]+ \|.*SimpleAnimal (.*)$)");
    std::map<std::string, std::string> out;
    std::smatch m;
    for (const auto& l : s.lines) {
        if (std::regex_search(l, m, tile)) out.try_emplace(m[1], "");
        else if (std::regex_search(l, m, animal)) out[m[1]] = m[2];
    }
    return out;
}

}  // namespace

TEST(MapWalkScript, SupplyReachSpawnScheduleDespawnAndTileAnimalsAfterAReload) {
    testing_support::TempDir dir;
    std::ofstream(dir / "walk.script") << testing_support::Registering(kScript);
    auto run = testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " +
                                           (dir / "walk.script").string() + " --data-dir " +
                                           (dir / "data").string() + " 2>/dev/null");
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    auto s = sections(run.out);
    ASSERT_EQ(s.size(), 4u);

    // Standing at the town hall: its point is in reach, a point across the square is not.
    const std::string* hall = s["at the town hall"].find("Map/tile_17_69002_46026/Rathaus Vaduz/w28712183:Rathaus Vaduz |");
    ASSERT_NE(hall, nullptr);
    EXPECT_NE(hall->find("TouchRange clickAble=true markerType=MARKER"), std::string::npos) << *hall;
    const std::string* far = s["at the town hall"].find("Map/tile_17_69002_46026/Kunstmuseum Liechtenstein/");
    ASSERT_NE(far, nullptr);
    EXPECT_NE(far->find("clickAble=false"), std::string::npos) << *far;

    // The first look, 10 s after the load, places one cat within 20 m of the avatar on each axis.
    const Section& first = s["first look"];
    const GroundPoint avatar1 = positionOf(*first.find("Player |"));
    auto spawned1 = spawnerAnimals(first);
    ASSERT_EQ(spawned1.size(), 1u);
    EXPECT_NE(spawned1[0].find("recordKey=10 "), std::string::npos) << spawned1[0];
    const GroundPoint cat1 = positionOf(spawned1[0]);
    EXPECT_LE(std::abs(cat1.x - avatar1.x), 20.01f);
    EXPECT_LE(std::abs(cat1.z - avatar1.z), 20.01f);

    // 180 s later, about 290 m away: the next look (three minutes after the spawn) drops the
    // cat left behind and places a new one by the avatar.
    const Section& third = s["third look"];
    const GroundPoint avatar3 = positionOf(*third.find("Player |"));
    EXPECT_GT(testing_support::Apart(avatar3, cat1), 150);
    auto spawned3 = spawnerAnimals(third);
    ASSERT_EQ(spawned3.size(), 1u);
    EXPECT_NE(spawned3[0].find("recordKey=190 "), std::string::npos) << spawned3[0];
    const GroundPoint cat3 = positionOf(spawned3[0]);
    EXPECT_LE(std::abs(cat3.x - avatar3.x), 20.01f);
    EXPECT_LE(std::abs(cat3.z - avatar3.z), 20.01f);

    // The map loaded again: every tile seen both times holds the same animal, or stays empty.
    auto before = tileAnimals(third), after = tileAnimals(s["map again"]);
    int compared = 0, empty = 0;
    for (const auto& [tile, animal] : after) {
        auto it = before.find(tile);
        if (it == before.end()) continue;
        ++compared;
        empty += animal.empty();
        EXPECT_EQ(animal, it->second) << tile;
    }
    EXPECT_GE(compared, 9);
    EXPECT_GE(empty, 1) << "a seed where some tile drew no animal shows that it stays empty";
    EXPECT_TRUE(spawnerAnimals(s["map again"]).empty()) << "the spawner's first look comes 10 s after the load";
}
