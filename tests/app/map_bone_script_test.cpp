// The bone as a player meets it, from a fresh data folder: open an encounter, switch the catch
// screen from the ball to the bone, swipe the bone up half the screen onto the ring. A new
// player's first draw always captures: one bone spent, the experience the ring's size paid,
// 100 catalyst, 3 candy, the template's record written and the capture logged. The choice of
// the bone is kept: in the next run the screen opens with the bone, and a throw that escapes
// leaves the animal back on its ring and pays nothing, and the bone can be thrown again.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace {
using testing_support::ScriptSections;

const char* kThrowerButton = "MapUIRoot/CatchPanel/Controls/CommonPanel/ThrowerButton";

// Into the encounter of the nearest cat. The tap in the empty upper view moves the pointer off
// the screen's buttons: the bone is not taken until a second after the pointer left them.
const std::string kEncounter = R"(fix-object tag:Pokemon
wait 1
tap-object tag:Pokemon
wait 1
)";
const std::string kPointerAway = "tap 270 300\nwait 1.2\n";
const std::string kSwipe = "swipe-from component:DropBone 0 -480 0.25\nwait 10\n";

std::string run(const std::filesystem::path& data, const std::string& script, int seed = 0) {
    const auto file = data.parent_path() / "bone.script";
    std::ofstream(file) << script;
    const std::string seedOption = seed ? " --seed " + std::to_string(seed) : "";
    auto r = testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless" + seedOption + " --script " +
                                         file.string() + " --data-dir " + data.string() + " 2>/dev/null");
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 2000);
    return r.out;
}

// A number field of the bone's dump line.
int boneField(const testing_support::ScriptSection& s, const std::string& name) {
    const std::string* line = s.find("CatchSceneRoot/CatchCamera/Bone |");
    if (!line) return -1;
    std::smatch m;
    if (!std::regex_search(*line, m, std::regex(" " + name + "=([0-9]+)"))) return -1;
    return std::stoi(m[1]);
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(MapBoneScript, TheBoneChosenOnTheCatchScreenCapturesTheFirstTimeAndIsKeptForTheNextRun) {
    testing_support::TempDir dir;
    const auto data = dir / "data";
    const std::string first = run(data, testing_support::kFirstMapStart + "wait 0.1\n" + kEncounter +
                                            "echo \"== opened\"\ndump scene\n" + "tap-widget " + kThrowerButton +
                                            "\nwait 0.2\n" + kPointerAway + "echo \"== bone chosen\"\ndump scene\n" +
                                            kSwipe + "echo \"== caught\"\ndump profile\ndump scene\nquit\n");
    auto sections = ScriptSections(first);
    // The ball by default; the switch hands over the bone.
    EXPECT_FALSE(sections["opened"].containing("thrower=Ball").empty());
    EXPECT_FALSE(sections["opened"].containing("CatchSceneRoot/Ball |").empty());
    EXPECT_FALSE(sections["bone chosen"].containing("thrower=Bone").empty());
    const std::string* ballLine = sections["bone chosen"].find("CatchSceneRoot/Ball |");
    ASSERT_NE(ballLine, nullptr);
    EXPECT_NE(ballLine->find("| inactive |"), std::string::npos) << *ballLine;

    const auto& caught = sections["caught"];
    EXPECT_EQ(boneField(caught, "throws"), 1);
    EXPECT_EQ(boneField(caught, "captures"), 1);
    const int xp = boneField(caught, "lastExperience");
    EXPECT_TRUE(xp == 100 || xp == 300 || xp == 500) << xp;
    const auto p = testing_support::ProfileIn(caught);
    ASSERT_TRUE(p.is_object()) << first.substr(0, 2000);
    EXPECT_EQ(p["User1"]["User_pokemonball"], 19);
    EXPECT_EQ(p["User1"]["User_total_XP"], xp);
    EXPECT_EQ(p["User1"]["User_catalyst"], 100);
    EXPECT_EQ(p["User1"]["User_close_candy"], 5 + 3);
    ASSERT_EQ(p["caught"].size(), 1u) << p.dump();
    EXPECT_EQ(p["caught"].begin().value()["CatchTime"], "1/1/2026");
    EXPECT_EQ(p["prefs"]["IsFirstCatch"], 1) << p.dump();
    EXPECT_EQ(p["prefs"]["CatchThrower"], 1) << p.dump();
    // The detail panel follows the capture.
    const std::string* panel = caught.find("MapUIRoot/PokemonInfoPanel |");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->find("| active |"), std::string::npos) << *panel;
    const std::string analytics = fileText(data / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"Catch WinOrLose\":\"Catch Win\""), std::string::npos) << analytics;

    // The next run opens the encounter with the bone. Later draws escape one time in three:
    // the first seed whose first throw escapes shows it (seed 2 at the time of writing).
    const std::string next = kEncounter + "echo \"== reopened\"\ndump scene\n" + kPointerAway + kSwipe +
                             "echo \"== escaped\"\ndump profile\ndump scene\n" + kPointerAway + kSwipe +
                             "echo \"== again\"\ndump scene\nquit\n";
    const std::string start = "scene MapScene\nfix 47.1410 9.5209\nwait 2\ntap-widget MapUIRoot/Panel_Warning/Card/OkButton\nwait 0.1\n";
    bool escaped = false;
    for (int seed = 2; seed <= 12 && !escaped; ++seed) {
        const auto copy = dir / ("seed" + std::to_string(seed)) / "data";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy(data, copy, std::filesystem::copy_options::recursive);
        auto s = ScriptSections(run(copy, start + next, seed));
        EXPECT_FALSE(s["reopened"].containing("thrower=Bone").empty()) << seed;
        if (boneField(s["escaped"], "escapes") != 1) continue;
        escaped = true;
        EXPECT_EQ(boneField(s["escaped"], "captures"), 0);
        const auto e = testing_support::ProfileIn(s["escaped"]);
        ASSERT_TRUE(e.is_object());
        EXPECT_EQ(e["User1"]["User_pokemonball"], 18);
        EXPECT_EQ(e["User1"]["User_total_XP"], xp);
        EXPECT_EQ(e["caught"].size(), 1u);
        // The animal stands on its ring again, full size, and the ring shows.
        const std::string* ring = s["escaped"].find("CatchSceneRoot/CatchRing |");
        ASSERT_NE(ring, nullptr);
        EXPECT_NE(ring->find("ring=true"), std::string::npos) << *ring;
        std::smatch home;
        ASSERT_TRUE(std::regex_search(*ring, home, std::regex("AnimalsPos=\\(([-0-9.]+),([-0-9.]+),([-0-9.]+)\\)")));
        const auto animal = s["escaped"].containing("CatchSceneRoot/Animals");
        ASSERT_FALSE(animal.empty());
        EXPECT_NE(animal[0].find("| active | (" + std::string(home[1]) + ".00, " + std::string(home[2]) + ".00, " +
                                 std::string(home[3]) + ".00)"),
                  std::string::npos)
            << animal[0];
        // And the bone goes again.
        EXPECT_EQ(boneField(s["again"], "throws"), 2);
    }
    EXPECT_TRUE(escaped) << "no seed from 2 to 12 let the first throw of the next run escape";
}
