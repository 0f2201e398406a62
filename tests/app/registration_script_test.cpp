// A fresh data folder meets the registration before the safety note and the guide: a girl is
// dressed, the nickname typed is stored and shown exactly as typed, and the map opens with
// that figure in that outfit, one object per slot; the next run goes straight to the map in
// the same outfit. `register` on a registered profile fails with the script's line.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
using testing_support::ScriptSections;

const std::string kName = "Zoë'); DROP TABLE x;--";

testing_support::ProcessResult play(const testing_support::TempDir& dir, const std::string& name, const std::string& script) {
    const auto file = dir / (name + ".script");
    std::ofstream(file) << script;
    return testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " + file.string() +
                                       " --data-dir " + (dir / "data").string() + " 2>&1");
}

nlohmann::json profile(const testing_support::ScriptSection& s) {
    for (const auto& l : s.lines)
        if (l.starts_with("{\"User1\"")) return nlohmann::json::parse(l, nullptr, false);
    return {};
}

// The map avatar's girl figure as `dump scene` shows it, and how many dress objects of each
// group are active.
std::string girlOnTheMap(const testing_support::ScriptSection& s) {
    const auto* line = s.find("Player/girl_character/girl_character(Clone) |");
    return line ? *line : std::string();
}
int activeChoices(const testing_support::ScriptSection& s, const std::string& group) {
    const std::string prefix = "Player/girl_character/girl_character(Clone)/" + group + "/";
    int n = 0;
    for (const auto& l : s.lines) {
        if (!l.starts_with(prefix)) continue;
        const std::string rest = l.substr(prefix.size());
        if (rest.find('/') < rest.find(' ') ) continue;  // a piece of a choice, not the choice
        n += l.find("| active |") != std::string::npos;
    }
    return n;
}
}  // namespace

TEST(RegistrationScript, AFreshFolderRegistersDressedBeforeTheMapAndTheNextRunKeepsTheOutfit) {
    testing_support::TempDir dir;
    const std::string first = "scene MapScene\nscene RegisterScene\necho \"== registration\"\ndump scene\n"
                              "tap-widget RegisterUIRoot/TipsObject\nwait 0.2\ntap-widget RegisterUIRoot/TipsObject\nwait 0.2\n"
                              // the girl stands right of the middle
                              "tap 400 450\nwait 1.2\ntap-widget RegisterUIRoot/selectButton\nwait 0.5\n"
                              "tap-widget RegisterUIRoot/dressPanel/hairgroup\nwait 1.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/NextButton\nwait 0.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/glassgroup\nwait 1.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/PrevButton\nwait 0.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/coatgroup\nwait 1.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/NextButton\nwait 0.2\n"
                              "tap-widget RegisterUIRoot/dressPanel/NextButton\nwait 0.2\n"
                              "tap-widget RegisterUIRoot/confirmButton\nwait 0.3\necho \"== no name\"\ndump scene\n"
                              "tap-widget RegisterUIRoot/setEndPanel/Card/noButton\nwait 0.3\n"
                              "tap-widget RegisterUIRoot/dressPanel/nickname\ntype \"" + kName + "\"\nwait 0.1\n"
                              "tap-widget RegisterUIRoot/confirmButton\nwait 0.3\necho \"== confirming\"\ndump ui\n"
                              "tap-widget RegisterUIRoot/setEndPanel/Card/yesSubmitButton\nscene MapScene\n"
                              "fix 47.1410 9.5209\nwait 2\necho \"== map\"\ndump profile\ndump scene\nquit\n";
    auto run = play(dir, "first", first);
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 4000);
    auto sections = ScriptSections(run.out);

    // The registration came before anything of the map: no safety note, no guide.
    const auto& registration = sections["registration"];
    EXPECT_EQ(registration.find("MapUIRoot"), nullptr);
    EXPECT_TRUE(registration.containing("Panel_Warning").empty());

    const auto& noName = sections["no name"];
    const auto* yes = noName.find("RegisterUIRoot/setEndPanel/Card/yesSubmitButton |");
    ASSERT_NE(yes, nullptr) << run.out.substr(0, 4000);
    EXPECT_NE(yes->find("state=Disabled"), std::string::npos) << *yes;

    const auto shown = sections["confirming"].containing("RegisterUIRoot/setEndPanel/Card/Text |");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("text=\"Start as \"" + kName + "\"?\""), std::string::npos) << shown[0];

    const auto& map = sections["map"];
    const auto p = profile(map);
    ASSERT_TRUE(p.is_object()) << run.out.substr(0, 4000);
    EXPECT_EQ(p["User1"]["User_name"], kName);
    EXPECT_EQ(p["User1"]["User_gender"], 1);
    EXPECT_EQ(p["User1"]["User_start_date"], "1/1/2026");
    EXPECT_EQ(p["User1"]["hairNum"], 1);
    EXPECT_EQ(p["User1"]["glassNum"], 3) << "back from no glasses: the last pair";
    EXPECT_EQ(p["User1"]["upperNum"], 2);
    const std::string girl = girlOnTheMap(map);
    EXPECT_NE(girl.find("| active |"), std::string::npos) << girl;
    EXPECT_NE(girl.find("hair=GirlHair_1 upbody=Coat_2"), std::string::npos) << girl;
    EXPECT_NE(girl.find("glass=Sunglasses"), std::string::npos) << girl;
    for (const char* group : {"hairGroup", "upbodyGroup", "downBodyGroup", "glassGroup", "eyesGroup", "shoeGroup"})
        EXPECT_EQ(activeChoices(map, group), 1) << group;
    // The safety note follows the registration.
    EXPECT_FALSE(map.containing("MapUIRoot/Panel_Warning | ").empty());

    // The next run: no registration; the same outfit.
    auto next = play(dir, "next", "scene MapScene\nfix 47.1410 9.5209\nwait 2\necho \"== again\"\ndump scene\nquit\n");
    ASSERT_EQ(next.code, 0) << next.out.substr(0, 4000);
    auto again = ScriptSections(next.out)["again"];
    EXPECT_EQ(again.find("RegisterUIRoot"), nullptr);
    EXPECT_NE(girlOnTheMap(again).find("hair=GirlHair_1 upbody=Coat_2"), std::string::npos) << girlOnTheMap(again);

    // A registered profile gets no registration screen: `register` says so with its line.
    auto refused = play(dir, "refused", "scene MapScene\nregister Again boy\nquit\n");
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.out.find("refused.script:2: register: no registration screen came"), std::string::npos) << refused.out;
}

// `tap` reads its pixels from the top left of the window as it is when the tap runs, so a tap on
// the girl in a wide window chooses her (a script is read before the window takes its size).
TEST(RegistrationScript, ATapOnAFigureInAWideWindowChoosesIt) {
    testing_support::TempDir dir;
    const auto file = dir / "wide.script";
    std::ofstream(file) << "scene MapScene\nscene RegisterScene\ntap-widget RegisterUIRoot/TipsObject\nwait 0.2\n"
                           "tap-widget RegisterUIRoot/TipsObject\nwait 0.2\ntap 745 350\nwait 0.5\n"
                           "echo \"== tapped\"\ndump scene\nquit\n";
    auto run = testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --size 1280x720 --script " +
                                           file.string() + " --data-dir " + (dir / "data").string() + " 2>&1");
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 3000);
    auto sections = ScriptSections(run.out);
    const auto* screen = sections["tapped"].find("UIRegisterController |");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->find("isBoy=false"), std::string::npos) << *screen;
}
