// The collection as a player uses it, over three runs of the game on one data folder. First run:
// catch two cats with the ball. Second run, two hours later (their energy has run down): the
// menu's "Cats" lists both in template order; a feed raises one's energy by at most 20 and never
// past its maximum, and costs a candy, a feed at full energy is refused with its notice; a
// power-up in the detail panel shows in the list; that cat is taken along and the other one
// released (its entry goes); the companion follows the avatar's walk. Third run: the companion
// is at the avatar's side from the start, and the list holds the one cat kept.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {
using Section = testing_support::ScriptSection;

const char* kEncounter = R"(wait 0.1
fix-object tag:Pokemon
wait 2
tap-object tag:Pokemon
wait 1
swipe-from component:DropPokemonBall 0 -480 0.25
wait 8
tap-widget MapUIRoot/showXPPanel/CloseButton
wait 0.5
tap-widget MapUIRoot/PokemonInfoPanel/Card/BackButton
wait 1
)";

// A later run's map start: the safety note once, then the menu's "Cats".
const char* kLaterStart = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.5
)";
const char* kOpenCollection = R"(tap-widget MapUIRoot/mainPanel/MenuDock/mainButton
wait 0.6
tap-widget MapUIRoot/mainPanel/MenuDock/mainButtonPanel/pokemon
wait 1
)";
const std::string kGrid = "MapUIRoot/CollectionPanel/myPokemonScrollView/Content/";

// The script's first run starts at the script clock's default; the second this much later.
constexpr long kScriptEpoch = 1767225600, kHoursLater = 2 * 3600;

testing_support::ProcessResult play(const testing_support::TempDir& dir, const std::string& script, long now) {
    return testing_support::PlayScript(dir / "run.script", script, dir / "data", "--ads fail --now " + std::to_string(now));
}

// The entries of the list in grid order: template id and the fields the entry shows.
struct Entry {
    int id = -1;
    int cp = 0, close = 0, hp = 0;
    std::string cpLabel;
};
std::vector<Entry> entriesIn(const Section& s) {
    std::vector<Entry> out;
    const std::regex row(R"(^MapUIRoot/CollectionPanel/myPokemonScrollView/Content/PokemonIcon(\d+) \|.*\| active \|.*UIPokemonInfoIconController .*id=(\d+) CP=(\d+) .*close=(\d+) HP=(\d+))");
    for (const auto& l : s.lines) {
        std::smatch m;
        if (!std::regex_search(l, m, row)) continue;
        Entry e{std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), {}};
        EXPECT_EQ(m[1].str(), m[2].str()) << "named for its template";
        const std::string* cp = s.find(kGrid + "PokemonIcon" + m[1].str() + "/CP |");
        if (cp) {
            std::smatch t;
            if (std::regex_search(*cp, t, std::regex(R"(Label text=(\S+))"))) e.cpLabel = t[1];
        }
        out.push_back(e);
    }
    return out;
}

bool shown(const Section& s, const std::string& path) {
    const std::string* l = s.find(path + " |");
    return l && l->find("| active |") != std::string::npos;
}

using testing_support::Apart;
using testing_support::CompanionIn;
using testing_support::GroundPoint;
using testing_support::GroundPointAt;
}  // namespace

TEST(CollectionScript, CatchFeedPowerUpReleaseAndTakeAlongFromTheList) {
    testing_support::TempDir dir;
    std::string first = testing_support::kFirstMapStart;
    for (int i = 0; i < 2; ++i) first += kEncounter;
    first += "echo \"== caught\"\ndump profile\nquit\n";
    auto run1 = play(dir, first, kScriptEpoch);
    ASSERT_EQ(run1.code, 0) << run1.out.substr(0, 2000);
    auto s1 = testing_support::ScriptSections(run1.out);
    ASSERT_EQ(testing_support::ProfileIn(s1["caught"])["caught"].size(), 2u) << "two cats of two templates";

    // Second run: both cats in template order, their energy run down by the hours away.
    auto step = [](const std::string& name, const std::string& commands) {
        return commands + "echo \"== " + name + "\"\ndump profile\ndump scene\n";
    };
    std::string second = kLaterStart;
    second += step("listed", kOpenCollection);
    // Feeds the first entry twice: the second feed finds it full (or short of its maximum by
    // less than the first feed's 20) and is refused or capped.
    second += step("fed", "tap-widget " + kGrid + "PokemonIcon{A}/CandyButton\nwait 0.3\n");
    second += step("fed again", "tap-widget " + kGrid + "PokemonIcon{A}/CandyButton\nwait 0.3\n");
    second += "tap-widget MapUIRoot/HpIsFull/Card/OkButton\nwait 0.3\n";
    second += step("powered", "tap-widget " + kGrid + R"(PokemonIcon{A}
wait 0.5
tap-widget MapUIRoot/PokemonInfoPanel/Card/PowerUpButton
wait 0.3
tap-widget MapUIRoot/PokemonInfoPanel/ConfirmPowerUp/Card/Yes
wait 0.3
)");
    second += step("taken", R"(tap-widget MapUIRoot/PokemonInfoPanel/Card/userTakeToggle
wait 0.3
tap-widget MapUIRoot/PokemonInfoPanel/Card/CloseButton
wait 0.5
)");
    second += step("released", "tap-widget " + kGrid + R"(PokemonIcon{B}
wait 0.5
tap-widget MapUIRoot/PokemonInfoPanel/Card/ReleaseButton
wait 0.3
tap-widget MapUIRoot/PokemonInfoPanel/ConfirmFreed/Card/Yes
wait 0.5
)");
    second += step("walked", R"(tap-widget MapUIRoot/CollectionPanel/CloseButton
wait 1
fix 47.1414 9.5209
wait 14
)");
    second += "quit\n";

    // The templates caught are only known from the first run.
    std::vector<int> ids;
    const nlohmann::json caught = testing_support::ProfileIn(s1["caught"])["caught"];
    for (const auto& record : caught) ids.push_back(record["id"].get<int>());
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids.size(), 2u);
    second = std::regex_replace(second, std::regex("\\{A\\}"), std::to_string(ids[0]));
    second = std::regex_replace(second, std::regex("\\{B\\}"), std::to_string(ids[1]));

    auto run2 = play(dir, second, kScriptEpoch + kHoursLater);
    ASSERT_EQ(run2.code, 0) << run2.out.substr(0, 3000);
    auto s = testing_support::ScriptSections(run2.out);

    const auto listed = entriesIn(s["listed"]);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, ids[0]) << "template order";
    EXPECT_EQ(listed[1].id, ids[1]);
    EXPECT_FALSE(shown(s["listed"], "MapUIRoot/CollectionPanel/Empty")) << "no 'Cats you catch live here.' with cats caught";
    for (const Entry& e : listed) {
        EXPECT_EQ(e.cpLabel, std::to_string(e.cp));
        EXPECT_LT(e.close, e.hp) << "the hours away cost energy";
    }
    const int candy = testing_support::ProfileIn(s["listed"])["User1"]["User_close_candy"];

    const auto fed = entriesIn(s["fed"]);
    ASSERT_EQ(fed.size(), 2u);
    EXPECT_EQ(fed[0].close, std::min(listed[0].close + 20, listed[0].hp)) << "up by 20, never past the maximum";
    EXPECT_EQ(fed[1].close, listed[1].close) << "the other cat is not fed";
    EXPECT_EQ(testing_support::ProfileIn(s["fed"])["User1"]["User_close_candy"], candy - 1);

    const auto again = entriesIn(s["fed again"]);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_LE(again[0].close, again[0].hp);
    if (fed[0].close == fed[0].hp) {
        EXPECT_TRUE(shown(s["fed again"], "MapUIRoot/HpIsFull")) << "full: refused with its notice";
        EXPECT_EQ(testing_support::ProfileIn(s["fed again"])["User1"]["User_close_candy"], candy - 1) << "and nothing spent";
    }

    const auto powered = entriesIn(s["powered"]);
    ASSERT_EQ(powered.size(), 2u);
    EXPECT_GT(powered[0].cp, again[0].cp) << "the power-up raised the combat power";
    EXPECT_EQ(powered[0].cpLabel, std::to_string(powered[0].cp)) << "and the list's label shows it";
    EXPECT_GT(powered[0].hp, again[0].hp);

    const auto taken = testing_support::ProfileIn(s["taken"]);
    const std::string uid = taken["User1"]["UserTakePokemon"];
    EXPECT_FALSE(uid.empty());
    EXPECT_FALSE(shown(s["taken"], "MapUIRoot/PokemonInfoPanel")) << "closed";

    const auto released = entriesIn(s["released"]);
    ASSERT_EQ(released.size(), 1u) << "the released cat's entry is gone";
    EXPECT_EQ(released[0].id, ids[0]);
    EXPECT_EQ(testing_support::ProfileIn(s["released"])["caught"].size(), 1u);

    const char* spot = "Player/boy_character/AnimalSpawner |";
    const std::string companion = CompanionIn(s["walked"]);
    ASSERT_FALSE(companion.empty()) << "the cat taken along is on the map";
    EXPECT_NE(companion.find("Animals" + std::to_string(ids[0]) + "(Clone)"), std::string::npos) << companion;
    EXPECT_LT(Apart(GroundPointAt(s["walked"], companion), GroundPointAt(s["walked"], "Player |")), 15) << "it ran after the avatar";
    const GroundPoint before = GroundPointAt(s["released"], "Player |"), after = GroundPointAt(s["walked"], "Player |");
    EXPECT_GT(Apart(before, after), 30) << "the avatar walked";

    // Third run: the choice and the collection are kept.
    auto run3 = play(dir,
                     std::string(kLaterStart) + "echo \"== next run\"\ndump scene\n" + kOpenCollection +
                         "echo \"== list\"\ndump scene\nquit\n",
                     kScriptEpoch + kHoursLater + 600);
    ASSERT_EQ(run3.code, 0) << run3.out.substr(0, 2000);
    auto s3 = testing_support::ScriptSections(run3.out);
    EXPECT_EQ(CompanionIn(s3["next run"]), companion) << "the same cat, from the stored choice";
    EXPECT_LT(Apart(GroundPointAt(s3["next run"], companion), GroundPointAt(s3["next run"], spot)), 1) << "beside the avatar";
    const auto kept = entriesIn(s3["list"]);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, ids[0]);
    EXPECT_EQ(kept[0].cp, powered[0].cp);
}
