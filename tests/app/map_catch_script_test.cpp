// The road of a catch from a fresh data folder: walk to a tile's cat, tap it in reach, flick the
// ball up the screen at its ring; the capture costs one ball and grants 500 XP, 100 catalyst
// and 3 candy, and the template's record gets its catch date and unique id; back on the map,
// and all of it is still there in the next run. A flick well to the side costs a ball and
// catches nothing.
#include "support/process.h"
#include "support/script_sections.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {
// The first map start of a run shows the safety note; a fresh folder shows the guide (five steps).
const std::string kStart = R"(scene MapScene
fix 47.1410 9.5209
wait 2
tap-widget MapUIRoot/Panel_Warning/Card/OkButton
wait 0.1
)";
const std::string kGuide = "tap-widget MapUIRoot/GuidePanel\nwait 0.1\n";

// The way back: the detail panel's button after a capture, the catch screen's otherwise.
const char* kDetailBack = "MapUIRoot/PokemonInfoPanel/Card/BackButton";
// The experience panel over the detail panel, closed first.
const char* kExperienceOk = "MapUIRoot/showXPPanel/CloseButton";
const char* kScreenBack = "MapUIRoot/CatchPanel/BackButton";

std::string encounter(const std::string& flick, const std::string& back) {
    return R"(fix-object tag:Pokemon
wait 1
tap-object tag:Pokemon
wait 1
)" + flick + R"(
wait 8
echo "== after the throw"
dump profile
dump scene
)" + (back == std::string(kDetailBack) ? std::string("tap-widget ") + kExperienceOk + "\nwait 0.3\n" : std::string()) +
           "tap-widget " + back + R"(
wait 1
echo "== back on the map"
dump scene
quit
)";
}

using GameRun = testing_support::ProcessResult;

GameRun play(const std::filesystem::path& data, const std::string& script) {
    return testing_support::PlayScript(data.parent_path() / "catch.script", script, data);
}

nlohmann::json profileAfter(const std::string& out, const std::string& marker) {
    auto at = out.find(marker);
    if (at == std::string::npos) return {};
    at = out.find('{', at);
    return nlohmann::json::parse(out.substr(at, out.find('\n', at) - at), nullptr, false);
}

std::string lineOf(const std::string& out, const std::string& prefix) {
    auto at = out.find("\n" + prefix);
    if (at == std::string::npos) return {};
    return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

struct Folder {
    testing_support::TempDir dir;
    std::filesystem::path data() const { return dir / "data"; }
};
}  // namespace

TEST(MapCatchScript, AFlickUpTheScreenCapturesAndTheCatchOutlivesARestart) {
    Folder f;
    // Half the screen's height up from the ball in a quarter of a second.
    GameRun first = play(f.data(), testing_support::Registering(kStart) + kGuide + kGuide + kGuide + kGuide + kGuide +
                                   encounter("swipe-from component:DropPokemonBall 0 -480 0.25", kDetailBack));
    ASSERT_EQ(first.code, 0) << first.out.substr(0, 2000);
    const auto p = profileAfter(first.out, "== after the throw");
    ASSERT_TRUE(p.is_object()) << first.out.substr(0, 2000);
    const auto& user = p["User1"];
    EXPECT_EQ(user["User_pokemonball"], 19);
    EXPECT_EQ(user["User_total_XP"], 500);
    EXPECT_EQ(user["User_catalyst"], 100);
    EXPECT_EQ(user["User_close_candy"], 5 + 3);
    ASSERT_EQ(p["caught"].size(), 1u) << p.dump();
    const auto& record = p["caught"].begin().value();
    EXPECT_EQ(record["CatchTime"], "1/1/2026");
    EXPECT_FALSE(record["UID"].get<std::string>().empty());
    // The detail panel follows the capture.
    const std::string after = first.out.substr(first.out.find("== after the throw"));
    const std::string panel = lineOf(after, "MapUIRoot/PokemonInfoPanel |");
    EXPECT_NE(panel.find("| active |"), std::string::npos) << panel;
    // Back on the map: the map's display shows again and the map state is the map's.
    const std::string hud = lineOf(first.out.substr(first.out.find("== back on the map")), "MapUIRoot |");
    EXPECT_NE(hud.find("CurrentMapState=OnMap"), std::string::npos) << hud;
    EXPECT_NE(hud.find("IsCatch=false"), std::string::npos) << hud;

    GameRun second = play(f.data(), kStart + "echo \"== kept\"\ndump profile\nquit\n");
    ASSERT_EQ(second.code, 0);
    const auto kept = profileAfter(second.out, "== kept");
    ASSERT_TRUE(kept.is_object()) << second.out.substr(0, 2000);
    EXPECT_EQ(kept["User1"]["User_pokemonball"], 19);
    EXPECT_EQ(kept["User1"]["User_total_XP"], 500);
    EXPECT_EQ(kept["caught"], p["caught"]);
}

TEST(MapCatchScript, AFlickWellToTheSideCostsABallAndCatchesNothing) {
    Folder f;
    GameRun run = play(f.data(), testing_support::Registering(kStart) + kGuide + kGuide + kGuide + kGuide + kGuide +
                                 encounter("swipe-from component:DropPokemonBall 270 -480 0.25", kScreenBack));
    ASSERT_EQ(run.code, 0) << run.out.substr(0, 2000);
    const auto p = profileAfter(run.out, "== after the throw");
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["User1"]["User_pokemonball"], 19);
    EXPECT_EQ(p["User1"]["User_total_XP"], 0);
    EXPECT_TRUE(p["caught"].empty()) << p.dump();
}
