// A visit to the cat park from a fresh data folder: three cats caught on the map, the menu's
// Park button, the three cats (and no others) on their templates' grid places, one petted and
// posed, then the park's own button back to the map, whose tile animals stand where they stood.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

namespace {
using testing_support::ScriptSection;

const std::string kStart = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.1
)";

// Adverts never load, so that every scene change and closed panel goes on at once.
const std::string kCatch = R"(fix-object tag:Pokemon
wait 3
tap-object tag:Pokemon
wait 1
swipe-from component:DropPokemonBall 0 -480 0.25
wait 8
tap-widget MapUIRoot/showXPPanel/CloseButton
wait 0.3
tap-widget MapUIRoot/PokemonInfoPanel/Card/BackButton
wait 1
)";

// In the park no avatar stands: `tag:Pokemon` is the cat nearest the camera, and once it is
// picked the others are hidden, so `name:HeadTouch` is its head.
std::string visit() {
    std::string guide;
    for (int i = 0; i < 5; ++i) guide += "tap-widget MapUIRoot/GuidePanel\nwait 0.1\n";
    return "ads none\n" + testing_support::Registering(kStart) + guide + kCatch + kCatch + kCatch + R"(echo "== caught"
dump profile
echo "== map before"
dump scene
tap-widget MapUIRoot/mainPanel/MenuDock/mainButton
wait 0.6
tap-widget MapUIRoot/mainPanel/MenuDock/mainButtonPanel/pokemondex
scene InDoorScene
echo "== park"
dump scene
tap-widget InDoorUIRoot/Panel_Point/Card/OkButton
wait 2
echo "== park music"
dump audio
tap-object tag:Pokemon
wait 1.5
tap-object name:HeadTouch
wait 0.3
echo "== petted"
dump scene
swipe 270 650 270 820 0.3
wait 0.5
echo "== posed"
dump scene
dump log
tap-widget InDoorUIRoot/BackToMapButton
scene MapScene
wait 6
echo "== map after"
dump scene
quit
)";
}

using GameRun = testing_support::ProcessResult;

GameRun play(const std::filesystem::path& dir, const std::string& script) {
    return testing_support::PlayScript(dir / "park.script", script, dir / "data");
}

// Template ids of the caught records, from the profile's item keys in template order.
std::set<int> caughtIds(const ScriptSection& s) {
    static const char* kKeys[] = {"Abyssinian_cat_1", "Abyssinian_cat_2", "Abyssinian_cat_3", "American_Shorthair_1",
                                  "American_Shorthair_2", "American_Shorthair_3", "British_Shorthair_1",
                                  "British_Shorthair_2", "British_Shorthair_3", "Japanese_Bobtail_1",
                                  "Japanese_Bobtail_2", "Japanese_Bobtail_3", "Russian_Blue_1", "Russian_Blue_2",
                                  "Russian_Blue_3", "Scottish_Fold_1", "Scottish_Fold_2", "Scottish_Fold_3",
                                  "Tonkinese_1", "Tonkinese_2", "Tonkinese_3"};
    std::set<int> ids;
    for (const auto& line : s.lines) {
        if (!line.starts_with("{")) continue;
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("caught")) continue;
        for (auto& [key, record] : j["caught"].items())
            for (int id = 0; id < 21; ++id)
                if (key == kKeys[id]) ids.insert(id);
    }
    return ids;
}

// The fields of a dump line: its path, whether active, its position.
struct Placed {
    bool active = false;
    double x = 0, z = 0;
};
std::map<std::string, Placed> objects(const ScriptSection& s, const std::regex& path) {
    static const std::regex line(R"(^(\S+) \| [^|]* \| (active|inactive) \| \(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))");
    std::map<std::string, Placed> out;
    for (const auto& l : s.lines) {
        std::smatch m;
        if (!std::regex_search(l, m, line) || !std::regex_match(m[1].str(), path)) continue;
        out[m[1]] = {m[2] == "active", std::stod(m[3]), std::stod(m[5])};
    }
    return out;
}
}  // namespace

TEST(ParkVisitScript, ThreeCaughtCatsPlayOnTheirGridPlacesAndTheMapWaitsAsItWas) {
    testing_support::TempDir dir;
    GameRun run = play(dir.path(), visit());
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
    auto sections = testing_support::ScriptSections(run.out);
    const std::set<int> caught = caughtIds(sections["caught"]);
    ASSERT_EQ(caught.size(), 3u) << "three different templates caught";

    // The park: those three shown, on grid place = template id (six to a row, 0.2 apart, from
    // the grid's first place), every other cat hidden.
    const auto cats = objects(sections["park"], std::regex(R"(ParkCats/Cat\d+)"));
    ASSERT_EQ(cats.size(), 21u);
    const auto grid = objects(sections["park"], std::regex("ParkCats")).at("ParkCats");
    for (const auto& [path, cat] : cats) {
        const int id = std::stoi(path.substr(path.rfind("Cat") + 3));
        EXPECT_EQ(cat.active, caught.count(id) == 1) << path;
        if (!cat.active) continue;
        EXPECT_NEAR(cat.x, grid.x + 0.2 * (id % 6), 0.03) << path;
        EXPECT_NEAR(cat.z, grid.z + 0.2 * (id / 6), 0.03) << path;
    }
    const std::string* spawner = sections["park"].find("ParkCats |");
    ASSERT_TRUE(spawner);
    EXPECT_NE(spawner->find("IsHaveCat=true"), std::string::npos);
    // The park's own music, once the map's has faded out.
    EXPECT_FALSE(sections["park music"].containing("play BGM_Park SoundManager/Music").empty());
    // The first visit shows the hints.
    EXPECT_TRUE(objects(sections["park"], std::regex("InDoorUIRoot/Panel_Point")).at("InDoorUIRoot/Panel_Point").active);

    // One of them picked, its head petted, then seated by a swipe down.
    const std::string* picked = sections["petted"].find("PlayerCatParkController |");
    ASSERT_TRUE(picked);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*picked, m, std::regex(R"(isChooseCat=true cat=(\d+))"))) << *picked;
    const int petted = std::stoi(m[1]);
    EXPECT_EQ(caught.count(petted), 1u) << petted;
    const std::string* cat = sections["petted"].find("ParkCats/Cat" + std::to_string(petted) + " |");
    ASSERT_TRUE(cat);
    EXPECT_NE(cat->find("state=Stand_Head"), std::string::npos) << *cat;
    const std::string* posed = sections["posed"].find("PlayerCatParkController |");
    ASSERT_TRUE(posed);
    EXPECT_NE(posed->find("pose=seated"), std::string::npos) << *posed;
    EXPECT_NE(posed->find("swipeUp=false swipeDown=true swipeRight=false swipeLeft=false getdown=false downlie=false"),
              std::string::npos)
        << *posed;
    EXPECT_FALSE(sections["posed"].containing("Swipe Down").empty());

    // Back on the map (its ring of tiles around the avatar, which the catches moved): each tile
    // animal stands where it stood before the visit.
    const std::regex tileAnimal(R"(Map/tile_[0-9_]+/Animal\d+\(Clone\))");
    const auto before = objects(sections["map before"], tileAnimal);
    const auto after = objects(sections["map after"], tileAnimal);
    ASSERT_GE(after.size(), 9u);
    for (const auto& [path, animal] : after) {
        ASSERT_TRUE(before.count(path)) << path << " is new";
        EXPECT_NEAR(animal.x, before.at(path).x, 0.01) << path;
        EXPECT_NEAR(animal.z, before.at(path).z, 0.01) << path;
    }
}
