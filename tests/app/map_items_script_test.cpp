// The items as a player uses them, over three runs on one data folder: a cat is caught first;
// hours later a lure brings one extra cat next to the avatar, the magic boots steer with the
// keys while device fixes are ignored and, when they run out, the avatar walks to where the
// device says it is; the caught cat is fed from the use-candy panel; the next run keeps every
// count.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace {
using Section = testing_support::ScriptSection;

// The catch of the map's catch script: walk to a cat, flick the ball up at its ring, back.
const std::string kCatch = testing_support::kFirstMapStart + R"(wait 0.1
fix-object tag:Pokemon
wait 1
tap-object tag:Pokemon
wait 1
swipe-from component:DropPokemonBall 0 -480 0.25
wait 8
echo "== caught"
dump profile
tap-widget MapUIRoot/showXPPanel/CloseButton
wait 0.3
tap-widget MapUIRoot/PokemonInfoPanel/Card/BackButton
wait 1
quit
)";

const std::string kNextStart = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.1
)";
const std::string kOpenItems = R"(tap-widget MapUIRoot/mainPanel/MenuDock/mainButton
wait 0.6
tap-widget MapUIRoot/mainPanel/MenuDock/mainButtonPanel/Items
wait 0.6
)";

// Hours later the caught cat is hungry. Lure, boots (a device fix arrives while they run), feed.
std::string itemsRun(int catId) {
    return kNextStart + "echo \"== start\"\ndump profile\n" + kOpenItems + R"(echo "== item panel"
dump scene
tap-widget MapUIRoot/itemPanel/UseLureButton
wait 6
echo "== lured"
dump scene
tap-widget MapUIRoot/mainPanel/BootsDock/MagicBootsButton
wait 1.5
echo "== boots on"
dump scene
key W 0.5
wait 1
echo "== steered"
dump scene
fix 47.1414 9.5215
wait 2
echo "== fix ignored"
dump scene
wait 180
echo "== boots over"
dump scene
)" + kOpenItems +
           "tap-widget MapUIRoot/itemPanel/UseCandyButton\nwait 0.6\ntap-widget MapUIRoot/AddClosePanel/useCandyScrollView/Content/Cat" +
           std::to_string(catId) + R"(/FeedButton
wait 0.3
echo "== fed"
dump profile
dump scene
quit
)";
}

using GameRun = testing_support::ProcessResult;
using testing_support::GroundPoint;

GameRun play(const std::filesystem::path& data, const std::string& script, const std::string& flags) {
    return testing_support::PlayScript(data.parent_path() / "items.script", script, data, flags);
}
std::string fieldOf(const std::string* line, const std::string& name) {
    if (!line) return {};
    const auto at = line->find(" " + name + "=");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 2;
    return line->substr(from, line->find(' ', from) - from);
}
// The lure's cats: right under the street map, with a reach but without a spawner's record.
std::vector<std::string> lureCats(const Section& s) {
    static const std::regex cat(R"(^Map/[^/|]+ \|.*TouchRange)");
    std::vector<std::string> out;
    for (const auto& l : s.lines)
        if (std::regex_search(l, cat) && l.find("SimpleAnimal") == std::string::npos) out.push_back(l);
    return out;
}
const std::string* avatar(const Section& s) { return s.find("Player |"); }
const std::string* hud(const Section& s) { return s.find("MapUIRoot |"); }
}  // namespace

TEST(MapItemsScript, LureBootsAndCandyFromTheMapAndTheCountsKeptInTheNextRun) {
    testing_support::TempDir dir;
    const auto data = dir / "data";
    GameRun caught = play(data, kCatch, "");
    ASSERT_EQ(caught.code, 0) << caught.out.substr(0, 2000);
    const auto catchProfile = testing_support::ProfileIn(testing_support::ScriptSections(caught.out)["caught"]);
    ASSERT_EQ(catchProfile["caught"].size(), 1u) << caught.out.substr(0, 2000);
    const int catId = catchProfile["caught"].begin().value()["id"];

    // Six hours later.
    GameRun items = play(data, itemsRun(catId), "--ads fail --now 1767247200");
    ASSERT_EQ(items.code, 0) << items.out.substr(0, 3000);
    auto s = testing_support::ScriptSections(items.out);
    const auto start = testing_support::ProfileIn(s["start"]);
    ASSERT_TRUE(start.is_object());
    const auto& u0 = start["User1"];
    ASSERT_GE(u0["LureCount"].get<int>(), 1);
    ASSERT_GE(u0["BootsCount"].get<int>(), 1);
    const auto& cat0 = start["caught"].begin().value();
    ASSERT_LT(cat0["close"].get<int>(), cat0["HP"].get<int>()) << "hungry after hours away";

    // The item panel counts the stock.
    const Section& panel = s["item panel"];
    for (const auto& [label, field] : {std::pair{"CloseCandy", "User_close_candy"}, {"CatchBall", "User_pokemonball"},
                                       {"Bait", "BaitCount"}, {"Lure", "LureCount"}, {"Boots", "BootsCount"}}) {
        const std::string* line = panel.find(std::string("MapUIRoot/itemPanel/") + label + " |");
        ASSERT_NE(line, nullptr) << label;
        EXPECT_NE(line->find("| active |"), std::string::npos) << *line;
        EXPECT_EQ(fieldOf(line, "text"), std::to_string(u0[field].get<int>())) << label;
    }

    // One extra cat, 2 to 5 units off the avatar on each axis; the lure is spent.
    const Section& lured = s["lured"];
    auto cats = lureCats(lured);
    ASSERT_EQ(cats.size(), 1u);
    const GroundPoint a = testing_support::GroundPointOf(avatar(lured)), c = testing_support::GroundPointOf(&cats[0]);
    for (float d : {c.x - a.x, c.z - a.z}) {
        EXPECT_GE(std::abs(d), 2.f) << cats[0];
        EXPECT_LE(std::abs(d), 5.f) << cats[0];
    }
    EXPECT_EQ(fieldOf(hud(lured), "lures"), std::to_string(u0["LureCount"].get<int>() - 1));

    // The boots: the time left on the button, the figure left behind, one pair spent.
    const Section& on = s["boots on"];
    EXPECT_EQ(fieldOf(hud(on), "boots"), std::to_string(u0["BootsCount"].get<int>() - 1));
    const std::string* time = on.find("MapUIRoot/mainPanel/BootsDock/MagicBootsButton/MagicBootsTimeLabel |");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(fieldOf(time, "text"), "02:58");
    const std::string* figure = on.find("boy_character(Clone) |");
    ASSERT_NE(figure, nullptr) << "the stay-behind figure";
    const GroundPoint left = testing_support::GroundPointOf(figure), before = testing_support::GroundPointOf(avatar(on));

    // W walks north, the figure stays; the device's fix moves nothing while the boots run.
    const GroundPoint steered = testing_support::GroundPointOf(avatar(s["steered"]));
    EXPECT_GT(steered.z - before.z, 20.f);
    EXPECT_NEAR(steered.x, before.x, 0.05f);
    EXPECT_NEAR(testing_support::GroundPointOf(s["steered"].find("boy_character(Clone) |")).z, left.z, 1e-2f);
    const Section& ignored = s["fix ignored"];
    const GroundPoint still = testing_support::GroundPointOf(avatar(ignored));
    EXPECT_NEAR(still.x, steered.x, 0.05f);
    EXPECT_NEAR(still.z, steered.z, 0.05f);

    // Run out: the figure goes, the name is back, and the avatar is where the device said.
    const Section& over = s["boots over"];
    EXPECT_EQ(over.find("boy_character(Clone) |"), nullptr);
    EXPECT_EQ(fieldOf(hud(over), "MagicBootsTime"), "0");
    EXPECT_NE(over.find("MapUIRoot/mainPanel/BootsDock/MagicBootsButton/MagicBootsNameLabel |"), nullptr);
    EXPECT_EQ(fieldOf(avatar(over), "currentLocation"), "47.1414000,9.5215000");
    EXPECT_EQ(fieldOf(over.find("LocationManager |"), "currentLocation"), "47.1414000,9.5215000");
    const GroundPoint back = testing_support::GroundPointOf(avatar(over));
    EXPECT_GT(std::hypot(back.x - steered.x, back.z - steered.z), 20.f);

    // Fed from the use-candy panel: +20 energy (at most the maximum) for one candy.
    const auto fed = testing_support::ProfileIn(s["fed"]);
    ASSERT_TRUE(fed.is_object());
    const auto& cat1 = fed["caught"].begin().value();
    EXPECT_EQ(cat1["close"], std::min(cat0["close"].get<int>() + 20, cat0["HP"].get<int>()));
    EXPECT_EQ(fed["User1"]["User_close_candy"], u0["User_close_candy"].get<int>() - 1);
    EXPECT_EQ(fed["User1"]["LureCount"], u0["LureCount"].get<int>() - 1);
    EXPECT_EQ(fed["User1"]["BootsCount"], u0["BootsCount"].get<int>() - 1);
    const std::string* count = s["fed"].find("MapUIRoot/AddClosePanel/useCandyCountLabel |");
    EXPECT_EQ(fieldOf(count, "text"), std::to_string(u0["User_close_candy"].get<int>() - 1));

    // The next run: every count as it was left.
    GameRun next = play(data, kNextStart + "echo \"== kept\"\ndump profile\nquit\n", "--ads fail --now 1767247500");
    ASSERT_EQ(next.code, 0);
    const auto kept = testing_support::ProfileIn(testing_support::ScriptSections(next.out)["kept"]);
    ASSERT_TRUE(kept.is_object());
    for (const char* field : {"LureCount", "BootsCount", "User_close_candy", "User_pokemonball", "BaitCount", "User_coin"})
        EXPECT_EQ(kept["User1"][field], fed["User1"][field]) << field;
    EXPECT_EQ(kept["caught"].begin().value()["close"], cat1["close"]);
}
