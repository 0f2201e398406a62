// A scripted visit to the town hall's supply point in Vaduz from a fresh data folder: the tap
// opens the close-up view, a fast swipe releases the items, two are tapped by hand and the close
// button collects the rest; the point cools down, and still does in the next run of the game.
// In that run the avatar walks to a tile's cat and taps it.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// A fresh data folder: the first map start of the run shows the safety warning, and the guide
// shows until it has been read through (five steps).
const std::string kFirstRun = testing_support::kFirstMapStart + R"(wait 0.1
wait 0.5
fix-object "name:w28712183:Rathaus Vaduz"
wait 1
echo "== before"
dump profile
tap-object "name:w28712183:Rathaus Vaduz"
wait 1.2
echo "== opened"
dump scene
swipe 60 200 400 200 0.2
wait 1.2
echo "== released"
dump scene
tap-object tag:supplyPokemonBall
tap-object tag:supplyPokemonBall
wait 0.2
echo "== two by hand"
dump profile
tap-object name:CloseButton
wait 1.2
echo "== closed"
dump scene
dump profile
quit
)";

// 20 s after the first run's start: the 30 s cool-down is still running.
const char* kSecondRun = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.1
wait 0.5
fix-object "name:w28712183:Rathaus Vaduz"
wait 1
echo "== second run"
dump scene
fix-object tag:Pokemon
wait 1
echo "== at a cat"
dump scene
tap-object tag:Pokemon
wait 0.5
echo "== cat tapped"
dump scene
quit
)";

// The display stays over the close-up view: with the settings open, its veil covers the
// released items, and a tap on an item there is the veil's. Settings closed (no advert is
// ready to follow the close), the same tap collects it.
const std::string kWidgetOverItems = testing_support::kFirstMapStart + R"(wait 0.6
fix-object "name:w28712183:Rathaus Vaduz"
wait 1
tap-object "name:w28712183:Rathaus Vaduz"
wait 1.2
swipe 60 200 400 200 0.2
wait 1.2
tap-widget MapUIRoot/mainPanel/TopAnchor/TopBar/SettingsButton
wait 0.2
echo "== released, settings open"
dump profile
dump scene
tap-object tag:supplyPokemonBall
wait 0.3
echo "== tapped through the veil"
dump profile
dump scene
tap-widget MapUIRoot/Panel_Setting/Card/CloseButton
wait 0.3
tap-object tag:supplyPokemonBall
wait 0.3
echo "== tapped in the open"
dump profile
quit
)";

const char* kPoint = "Map/tile_17_69002_46026/Rathaus Vaduz/w28712183:Rathaus Vaduz |";

using Section = testing_support::ScriptSection;
const auto sections = testing_support::ScriptSections;

int number(const std::string& text, const std::string& field) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\"?" + field + "\"?[=:]\"?(-?[0-9]+)"))) return -1000;
    return std::stoi(m[1]);
}
int profileNumber(const Section& s, const std::string& field) {
    for (const auto& l : s.lines)
        if (l.starts_with("{\"User1\"")) return number(l, field);
    return -1000;
}
bool has(const std::string* line, const std::string& text) { return line && line->find(text) != std::string::npos; }

struct Runs {
    testing_support::TempDir dir;
    testing_support::ProcessResult run(const std::string& script, const std::string& options) {
        std::ofstream(dir / "run.script") << script;
        return testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " +
                                           (dir / "run.script").string() + " --data-dir " + (dir / "data").string() +
                                           " " + options + " 2>/dev/null");
    }
};
}  // namespace

TEST(MapSupplyScript, OpenSpinCollectCloseThenTheCoolDownOutlivesARestartAndACatTap) {
    Runs runs;
    auto first = runs.run(kFirstRun, "");
    ASSERT_EQ(first.code, 0) << first.out.substr(0, 2000);
    auto s = sections(first.out);

    // The tap opened the close-up view: the close-up camera replaces the map camera and the
    // point accepts a spin.
    const Section& opened = s["opened"];
    EXPECT_TRUE(has(opened.find("SupplyCam |"), "| active |"));
    EXPECT_TRUE(has(opened.find("Main Camera |"), "| inactive |"));
    EXPECT_TRUE(has(opened.find(kPoint), "canRotate=true"));
    EXPECT_TRUE(has(opened.find(kPoint), "isAcive=true"));

    // The fast swipe released two or three balls (and the candy of one draw in ten) and
    // started the cool-down.
    const Section& released = s["released"];
    const std::string* point = released.find(kPoint);
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(has(point, "canRotate=false"));
    EXPECT_TRUE(has(point, "isAcive=false"));
    const int balls = number(*point, "addPokemonBallCount");
    const int candy = number(*point, "addCloseCandyRange") == 0 ? 1 : 0;
    ASSERT_GE(balls, 2);
    ASSERT_LE(balls, 3);
    EXPECT_EQ(released.containing("| supplyPokemonBall | active |").size(), static_cast<size_t>(balls));
    EXPECT_EQ(released.containing("| supplyCloseCandy | active |").size(), static_cast<size_t>(candy));

    // Two balls by hand, the rest with the close button.
    const int ballsBefore = profileNumber(s["before"], "User_pokemonball");
    const int candyBefore = profileNumber(s["before"], "User_close_candy");
    EXPECT_EQ(profileNumber(s["two by hand"], "User_pokemonball"), ballsBefore + 2);
    const Section& closed = s["closed"];
    EXPECT_EQ(profileNumber(closed, "User_pokemonball"), ballsBefore + balls);
    EXPECT_EQ(profileNumber(closed, "User_close_candy"), candyBefore + candy);
    EXPECT_TRUE(closed.containing("| supplyPokemonBall |").empty());
    EXPECT_TRUE(closed.containing("| supplyCloseCandy |").empty());
    EXPECT_TRUE(has(closed.find("Main Camera |"), "| active |"));
    EXPECT_TRUE(has(closed.find("SupplyCam |"), "| inactive |"));
    point = closed.find(kPoint);
    ASSERT_TRUE(has(point, "isAcive=false"));
    const int left = number(*point, "currentTime");
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 30) << "the countdown runs while the point is on screen";

    // The next run, 20 s after the first began: the point is still cooling down and counts
    // down what is left.
    auto second = runs.run(kSecondRun, "--now 1767225620");
    ASSERT_EQ(second.code, 0) << second.out.substr(0, 2000);
    s = sections(second.out);
    point = s["second run"].find(kPoint);
    ASSERT_TRUE(has(point, "isAcive=false"));
    EXPECT_GT(number(*point, "currentTime"), 0);
    EXPECT_LT(number(*point, "currentTime"), 30 - 20 + 10);

    // A tile's cat in reach, tapped: the tap opens the catch (its record and the animal read
    // NONE, the display is catching, the map panel is hidden).
    auto reached = s["at a cat"].containing("TouchRange clickAble=true markerType=POKEMON");
    ASSERT_EQ(reached.size(), 1u);
    const std::string cat = reached[0].substr(0, reached[0].find(" |") + 2);
    const Section& tapped = s["cat tapped"];
    const std::string* after = tapped.find(cat);
    ASSERT_NE(after, nullptr) << cat;
    EXPECT_TRUE(has(after, "SimpleAnimal") && has(after, "markerType=NONE")) << *after;
    const std::string* hud = tapped.find("MapUIRoot |");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(has(hud, "CurrentMapState=OnCatch") && has(hud, "IsCatch=true")) << *hud;
    const std::string* mapPanel = tapped.find("MapUIRoot/mainPanel |");
    ASSERT_NE(mapPanel, nullptr);
    EXPECT_TRUE(has(mapPanel, "| inactive |")) << *mapPanel;
}

TEST(MapSupplyScript, ATapOnAWidgetOverAReleasedItemCollectsNothing) {
    Runs runs;
    auto run = runs.run(kWidgetOverItems, "--ads fail");  // no advert after the settings close
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    auto s = sections(run.out);
    const Section& open = s["released, settings open"];
    const Section& veiled = s["tapped through the veil"];
    ASSERT_TRUE(has(open.find("MapUIRoot/Panel_Setting |"), "| active |"));
    const size_t items = open.containing("| supplyPokemonBall | active |").size();
    ASSERT_GE(items, 2u);
    EXPECT_EQ(profileNumber(veiled, "User_pokemonball"), profileNumber(open, "User_pokemonball"));
    EXPECT_EQ(veiled.containing("| supplyPokemonBall | active |").size(), items) << "the item stays";
    EXPECT_TRUE(has(veiled.find("MapUIRoot/Panel_Setting |"), "| active |"));
    EXPECT_EQ(profileNumber(s["tapped in the open"], "User_pokemonball"), profileNumber(open, "User_pokemonball") + 1);
}
