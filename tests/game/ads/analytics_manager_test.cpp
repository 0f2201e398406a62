// Analytics start-up: one session per run of the game, events through the static entry.
#include "engine/scene/scene_manager.h"
#include "game/ads/analytics_manager.h"
#include "game/core/common_data.h"
#include "kits/analytics/analytics.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace game;
using kits::analytics::Analytics;

namespace {
// Reads the current analytics file back as one JSON object per line, in the order written. A
// malformed line makes the parse throw and so fails the test, while a file that can't be opened
// gives an empty list.
std::vector<nlohmann::json> lines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(Analytics::CurrentFile());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

TEST(AnalyticsManager, StartsOneSessionPerRunWhateverScenesHoldOne) {
    // The analytics instance is shared by the whole process, so it is reset here and again at the
    // end to keep the session count of one test out of another.
    Analytics::Instance().Reset();
    testing_support::GameDataFixture f;
    if (!engine::SceneManager::HasScene("AnalyticsScene"))
        engine::SceneManager::RegisterScene("AnalyticsScene", [](engine::Scene&) {
            auto* a = engine::GameObject::Create("Analytics")->AddComponent<AnalyticsManager>();
            a->_androidApiKey = "android-app-key";
        });
    // Each visit builds a new manager, so three of them start up in this run and the session count
    // below must still be 1.
    for (int visit = 0; visit < 3; ++visit) {
        engine::SceneManager::LoadScene("AnalyticsScene");
        f.scene().step(2);
    }
    EXPECT_FALSE(CommonData::FirstLoad);
    EXPECT_EQ(Analytics::Instance().sessionsStarted(), 1);
    EXPECT_EQ(Analytics::Instance().logLevel(), kits::analytics::AnalyticsLogLevel::All);

    AnalyticsManager::LogEvent("event", {{"Click Event", "Click Markers"}});
    AnalyticsManager::LogEvent("event", {{"Catch WinOrLose", "Catch Win"}});
    auto written = lines();
    // One session line plus two event lines; the visits after the first added nothing.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0]["kind"], "session");
    EXPECT_EQ(written[0]["keys"], (nlohmann::json{{"ios", ""}, {"android", "android-app-key"}}));
    EXPECT_EQ(written[1]["params"], (nlohmann::json{{"Click Event", "Click Markers"}}));
    EXPECT_EQ(written[2]["params"], (nlohmann::json{{"Catch WinOrLose", "Catch Win"}}));
    EXPECT_EQ(written[2]["session"], written[0]["session"]);

    auto* a = engine::FindObjectOfType<AnalyticsManager>();
    ASSERT_NE(a, nullptr);
    // Only a false condition is logged, with the name of the context's game object appended in
    // brackets.
    a->Assert(true, "never logged", a);
    a->Assert(false, "Something is off", a);
    EXPECT_TRUE(engine::Log::Contains("Something is off (context: Analytics)"));
    EXPECT_FALSE(engine::Log::Contains("never logged"));
    Analytics::Instance().Reset();
}
