// The companion as a player gets one, from a fresh data folder: catch a tile's cat, close the
// experience panel, tick "Take along" and go back to the map; the cat stands behind the avatar
// and runs after it when it walks. In the next run of the game it is there again, beside the
// avatar from the start, and follows the next walk.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

namespace {
// The quoted lines after each "==" are the section names the test looks up, so the two must change
// together. The experience panel lies over the detail panel and has to be closed before the toggle
// can be tapped. The profile is dumped before going back, while the choice is fresh.
const std::string kFirstRun = testing_support::kFirstMapStart + R"(wait 0.1
fix-object tag:Pokemon
wait 1
tap-object tag:Pokemon
wait 1
swipe-from component:DropPokemonBall 0 -480 0.25
wait 8
tap-widget MapUIRoot/showXPPanel/CloseButton
wait 0.5
tap-widget MapUIRoot/PokemonInfoPanel/Card/userTakeToggle
wait 0.2
echo "== chosen"
dump profile
tap-widget MapUIRoot/PokemonInfoPanel/Card/BackButton
wait 1
echo "== back on the map"
dump scene
fix 47.1414 9.5209
wait 14
echo "== walked"
dump scene
quit
)";

// Starts at the fix where the first run ended, and taps through no guide because the data folder
// is no longer fresh. The second fix lies 0.0004 degrees further north, roughly 44 m, plus a
// little east, which gives the cat a walk to follow.
const char* kSecondRun = R"(scene MapScene
fix 47.1414 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.5
echo "== next run"
dump scene
fix 47.1418 9.5212
wait 8
echo "== walked again"
dump scene
quit
)";

using Section = testing_support::ScriptSection;

using testing_support::Apart;
using testing_support::CompanionIn;
using testing_support::GroundPoint;
using testing_support::GroundPointAt;

// Both runs get the same data folder through dir, which is how the choice made in the first
// reaches the second.
testing_support::ProcessResult play(const testing_support::TempDir& dir, const std::string& script) {
    return testing_support::PlayScript(dir / "run.script", script, dir / "data");
}
}  // namespace

TEST(MapCompanionScript, ACatTakenAlongFollowsTheAvatarAlsoAfterARestart) {
    testing_support::TempDir dir;
    auto first = play(dir, kFirstRun);
    ASSERT_EQ(first.code, 0) << first.out.substr(0, 2000);
    auto s = testing_support::ScriptSections(first.out);
    const std::string* profile = s["chosen"].find("{\"User1\"");
    ASSERT_NE(profile, nullptr);
    std::smatch m;
    // The pattern needs at least one character between the quotes, so an empty choice fails here.
    // The match refers into *profile, which must stay alive until m[1] is read below.
    ASSERT_TRUE(std::regex_search(*profile, m, std::regex("\"UserTakePokemon\":\"([^\"]+)\"")))
        << "the switch stores the choice in the profile: " << *profile;
    EXPECT_NE(profile->find("\"UID\":\"" + m[1].str() + "\""), std::string::npos) << "the caught cat's own id";

    const char* spot = "Player/boy_character/AnimalSpawner |";
    // Kept as a copy because s is replaced after the second run, where the same text is compared
    // and looked up again.
    const std::string companion = CompanionIn(s["back on the map"]);
    ASSERT_FALSE(companion.empty()) << "a companion on the map";
    EXPECT_LT(Apart(GroundPointAt(s["back on the map"], companion), GroundPointAt(s["back on the map"], spot)), 1);
    const GroundPoint before = GroundPointAt(s["back on the map"], "Player |");
    const GroundPoint after = GroundPointAt(s["walked"], "Player |");
    ASSERT_GT(Apart(before, after), 50) << "the avatar walked";
    EXPECT_LT(Apart(GroundPointAt(s["walked"], companion), GroundPointAt(s["walked"], "Player |")), 15)
        << "the companion ran after it";
    // Nearness alone allows 15 units of slack, so the cat's own distance covered is measured too.
    EXPECT_GT(Apart(GroundPointAt(s["walked"], companion), GroundPointAt(s["back on the map"], companion)), 50);

    auto second = play(dir, kSecondRun);
    ASSERT_EQ(second.code, 0) << second.out.substr(0, 2000);
    s = testing_support::ScriptSections(second.out);
    EXPECT_EQ(CompanionIn(s["next run"]), companion) << "the same cat, from the stored choice";
    EXPECT_LT(Apart(GroundPointAt(s["next run"], companion), GroundPointAt(s["next run"], spot)), 1)
        << "beside the avatar from the start";
    const GroundPoint start = GroundPointAt(s["next run"], "Player |"), end = GroundPointAt(s["walked again"], "Player |");
    // Without a real walk, a cat standing still would pass the next check.
    ASSERT_GT(Apart(start, end), 30);
    EXPECT_LT(Apart(GroundPointAt(s["walked again"], companion), end), 15);
}
