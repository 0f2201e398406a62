// A new player's first start, in the real map scene from a fresh data folder: the modals come one
// at a time (safety note, no-position notice, guide) and each veil covers the whole of a wide
// window; the arrow keys walk at walking pace without a device position and not with one; in
// the encounter the camera switch stays off without a camera and says why, and neither the
// snapshot nor the encounter shows the Back button or the map's credit where they do not
// belong; the terminal stays quiet while the log file and --verbose have every line.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>

namespace {
using testing_support::ScriptSections;

struct GameRun {
    int code;
    std::string out, err, logFile;
};

GameRun play(const testing_support::TempDir& dir, const std::string& name, const std::string& script,
         const std::string& options = "") {
    const auto file = dir.path() / (name + ".script");
    const auto data = dir.path() / (name + "-data");
    const auto err = dir.path() / (name + ".err");
    std::ofstream(file) << script;
    auto r = testing_support::RunCommand(std::string(PURRSUIT_BINARY) + " --headless --script " + file.string() +
                                         " --data-dir " + data.string() + " " + options + " 2> " + err.string());
    return {r.code, r.out, testing_support::ReadFile(err.string()), testing_support::ReadFile((data / "purrsuit.log").string())};
}

// The veils `dump ui` lists (what is on the screen now).
std::vector<std::string> veilsShown(const testing_support::ScriptSection& s) {
    std::vector<std::string> out;
    for (const char* v : {"PermissionRoot/PermissionVeil |", "MapUIRoot/Panel_Warning |", "MapUIRoot/Panel_NoGps |",
                          "MapUIRoot/GuidePanel |", "MapUIRoot/Panel_Setting |"})
        if (const std::string* line = s.find(v)) out.push_back(line->substr(0, line->find(" |")));
    return out;
}

const std::string kNote = "tap-widget MapUIRoot/Panel_Warning/Card/OkButton\nwait 0.1\n";
const std::string kNotice = "tap-widget MapUIRoot/Panel_NoGps/OK\nwait 0.1\n";
const std::string kGuide = [] {
    std::string steps;
    for (int i = 0; i < 5; ++i) steps += "tap-widget MapUIRoot/GuidePanel\nwait 0.1\n";
    return steps;
}();

// "ui(cx, cy, w, h)" of a `dump ui` line, as a rectangle x, y, w, h (UI units, y up).
std::array<float, 4> uiRect(const std::string& line) {
    std::smatch m;
    static const std::regex ui(R"(ui\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))");
    if (!std::regex_search(line, m, ui)) return {};
    const float w = std::stof(m[3]), h = std::stof(m[4]);
    return {std::stof(m[1]) - w / 2, std::stof(m[2]) - h / 2, w, h};
}

bool overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// Every step of the guide points at what it names (the avatar, a cat or the avatar when none is
// in view, a supply point, the counters, the menu) and its card covers none of it.
TEST(FirstStartScript, EachGuideStepPointsAtWhatItNamesWithoutCoveringIt) {
    testing_support::TempDir dir;
    std::string script = "scene MapScene\nregister Tester boy\nfix 47.1410 9.5209\nwait 2\n" + kNote;
    for (int i = 0; i < 5; ++i)
        script += "echo \"== step " + std::to_string(i) + "\"\ndump ui\ndump scene\ntap-widget MapUIRoot/GuidePanel\nwait 0.1\n";
    GameRun r = play(dir, "guide", script + "quit\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto s = ScriptSections(r.out);
    for (int i = 0; i < 5; ++i) {
        const auto& step = s["step " + std::to_string(i)];
        const std::string card = "MapUIRoot/GuidePanel/GuidePoint" + std::to_string(i);
        const std::string* shown = step.find(card + " | Panel | ui(");
        ASSERT_NE(shown, nullptr) << i;
        const std::string* pointer = step.find(card + "/Pointer | Untagged");
        ASSERT_NE(pointer, nullptr) << i;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(*pointer, m, std::regex(R"(target=([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+))")))
            << *pointer;
        const std::array<float, 4> target{std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])};
        EXPECT_FALSE(overlap(uiRect(*shown), target)) << "step " << i << " covers its target\n" << *shown << "\n" << *pointer;
        if (i == 3 || i == 4) {
            // The counters and the menu: the target is the widget itself.
            const std::string* widget =
                step.find(i == 3 ? "MapUIRoot/mainPanel/TopAnchor/TopBar | Panel | ui(" : "MapUIRoot/mainPanel/MenuDock/mainButton | Button | ui(");
            ASSERT_NE(widget, nullptr) << i;
            const auto w = uiRect(*widget);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], target[k], 0.1f) << "step " << i;
        }
    }
}

TEST(FirstStartScript, ModalsComeOneAtATimeAndTheirVeilCoversAWideWindow) {
    testing_support::TempDir dir;
    // No fix: the demo location, so the notice wants the screen too.
    const std::string script = "scene MapScene\nregister Tester boy\nwait 1\necho \"== note\"\ndump ui\n" + kNote +
                               "echo \"== notice\"\ndump ui\n" + kNotice + "echo \"== guide\"\ndump ui\n" + kGuide +
                               "echo \"== map\"\ndump ui\nquit\n";
    GameRun r = play(dir, "order", script, "--size 1280x720");
    ASSERT_EQ(r.code, 0) << r.err;
    auto s = ScriptSections(r.out);
    EXPECT_EQ(veilsShown(s["note"]), std::vector<std::string>{"MapUIRoot/Panel_Warning"});
    EXPECT_EQ(veilsShown(s["notice"]), std::vector<std::string>{"MapUIRoot/Panel_NoGps"});
    EXPECT_EQ(veilsShown(s["guide"]), std::vector<std::string>{"MapUIRoot/GuidePanel"});
    EXPECT_TRUE(veilsShown(s["map"]).empty());
    // Each veil dims the whole 1280 × 720 window, not only the 405-pixel column in its middle.
    for (const char* at : {"note", "notice", "guide"}) {
        const auto lines = s[at].containing("| px(0, 0, 1280, 720) |");
        EXPECT_EQ(lines.size(), 1u) << at;
    }
    // The notice's card stands clear of the counters: its top below the top bar's bottom.
    auto pxOf = [](const std::string* line) {
        std::smatch m;
        std::regex px(R"(px\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))");
        EXPECT_TRUE(line && std::regex_search(*line, m, px));
        return line && !m.empty() ? std::array<float, 4>{std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4])}
                                  : std::array<float, 4>{};
    };
    const auto bar = pxOf(s["map"].find("MapUIRoot/mainPanel/TopAnchor/TopBar |"));
    const auto card = pxOf(s["notice"].find("MapUIRoot/Panel_NoGps/Card |"));
    EXPECT_GT(card[1], bar[1] + bar[3]) << "the notice sits under the counters";
}

// Metres between two "currentLocation=LAT,LON" values of the location source.
double metresMoved(const std::string& before, const std::string& after) {
    auto coord = [](const std::string& line) {
        auto at = line.find("currentLocation=") + 16;
        double lat = std::stod(line.substr(at)), lon = std::stod(line.substr(line.find(',', at) + 1));
        return std::pair{lat, lon};
    };
    auto [a, b] = coord(before);
    auto [c, d] = coord(after);
    const double k = 6371000.0 * M_PI / 180;
    return std::hypot((c - a) * k, (d - b) * k * std::cos(a * M_PI / 180));
}

TEST(FirstStartScript, ArrowKeysWalkAtWalkingPaceOnlyWithoutADevicePosition) {
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        std::string start, options;
        bool walks;
    };
    const Case cases[] = {
        {"demo", "scene MapScene\nregister Tester boy\nwait 1\n" + kNote + kNotice, "", true},
        {"fixed", "scene MapScene\nregister Tester boy\nwait 1\n" + kNote, "--location 47.1415,9.5215", true},
        {"device", "scene MapScene\nregister Tester boy\nfix 47.1410 9.5209\nwait 1\n" + kNote, "", false},
    };
    for (const Case& c : cases) {
        const std::string script = c.start + kGuide +
                                   "wait 1\necho \"== before\"\ndump scene\nkey Up 2\nkey W 1\nwait 1\necho \"== after\"\n"
                                   "dump scene\nquit\n";
        GameRun r = play(dir, c.name, script, c.options);
        ASSERT_EQ(r.code, 0) << c.name << "\n" << r.err;
        auto s = ScriptSections(r.out);
        const std::string* before = s["before"].find("LocationManager |");
        const std::string* after = s["after"].find("LocationManager |");
        ASSERT_TRUE(before && after) << c.name;
        const double moved = metresMoved(*before, *after);
        if (c.walks) {
            // 3 s of keys: a step at once and one every half second, 0.7 m each (1.4 m/s).
            EXPECT_GT(moved, 3.4) << c.name;
            EXPECT_LT(moved, 5.0) << c.name;
        } else {
            EXPECT_LT(moved, 0.01) << c.name << ": the device gives the position";
        }
    }
}

TEST(FirstStartScript, TheEncounterKeepsTheSwitchOffWithoutACameraAndTheSnapshotClean) {
    testing_support::TempDir dir;
    const std::string script = "scene MapScene\nregister Tester boy\nfix 47.1410 9.5209\nwait 2\n" + kNote + kGuide + R"(fix-object tag:Pokemon
wait 1
echo "== map"
dump ui
tap-object tag:Pokemon
wait 1
tap-widget MapUIRoot/CatchPanel/Controls/CommonPanel/ARToggle
wait 0.2
echo "== encounter"
dump ui
dump scene
tap-widget MapUIRoot/CatchPanel/Controls/CommonPanel/PhotoButton
wait 0.5
echo "== photo"
dump ui
tap-widget MapUIRoot/CatchPanel/photopanel/CloseButton
wait 0.2
tap-widget MapUIRoot/CatchPanel/BackButton
wait 1
echo "== back"
dump ui
quit
)";
    GameRun r = play(dir, "encounter", script);
    ASSERT_EQ(r.code, 0) << r.err;
    auto s = ScriptSections(r.out);
    EXPECT_NE(s["map"].find("MapAttribution/Attribution | Label | ui("), nullptr) << "the map shows its credit";
    // No camera device in a test run: the switch shows Off, a tap leaves it off, one line says why.
    const std::string* toggle = s["encounter"].find("MapUIRoot/CatchPanel/Controls/CommonPanel/ARToggle | Untagged");
    ASSERT_NE(toggle, nullptr);
    EXPECT_NE(toggle->find("ToggleScripte ARToggle=OFF"), std::string::npos) << *toggle;
    const std::string* note = s["encounter"].find("MapUIRoot/CatchPanel/Controls/CommonPanel/CameraNote/Text | Label");
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->find("text=\"Camera off: no camera device\""), std::string::npos) << *note;
    EXPECT_EQ(s["encounter"].find("MapAttribution/Attribution | Label | ui("), nullptr) << "no map in the encounter";
    EXPECT_NE(s["encounter"].find("MapUIRoot/CatchPanel/BackButton | Button | ui("), nullptr);
    // The snapshot's frame: the photo, without the Back button or the credit.
    EXPECT_NE(s["photo"].find("MapUIRoot/CatchPanel/photopanel | Panel | ui("), nullptr);
    EXPECT_EQ(s["photo"].find("MapUIRoot/CatchPanel/BackButton | Button | ui("), nullptr);
    EXPECT_EQ(s["photo"].find("MapAttribution/Attribution | Label | ui("), nullptr);
    EXPECT_NE(s["back"].find("MapAttribution/Attribution | Label | ui("), nullptr) << "back on the map, the credit is back";
}

TEST(FirstStartScript, TheTerminalShowsWarningsAndStatusTheLogFileAndVerboseEverything) {
    testing_support::TempDir dir;
    const std::string script = "scene MapScene\nregister Tester boy\nfix 47.1410 9.5209\nwait 2\necho \"== dumped\"\ndump log\nquit\n";
    GameRun quiet = play(dir, "quiet", script);
    GameRun verbose = play(dir, "verbose", script, "--verbose");
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    for (const char* developer : {"RequestBannerDown", "HandleInterstitialLoaded event received", "Scene loaded: MapScene"}) {
        EXPECT_EQ(quiet.err.find(developer), std::string::npos) << developer << "\n" << quiet.err;
        EXPECT_NE(quiet.logFile.find("[info] " + std::string(developer)), std::string::npos) << developer;
        EXPECT_NE(quiet.out.find("[info] " + std::string(developer)), std::string::npos) << "dump log: " << developer;
        EXPECT_NE(verbose.err.find("[info] " + std::string(developer)), std::string::npos) << developer;
    }
    EXPECT_NE(quiet.err.find(" starting (headless, manual clock)"), std::string::npos) << "a status line\n" << quiet.err;
    // What a script prints is the same either way.
    EXPECT_EQ(quiet.out.substr(0, quiet.out.find("== dumped")), verbose.out.substr(0, verbose.out.find("== dumped")));
}

}  // namespace
