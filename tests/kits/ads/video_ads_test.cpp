// The local video-advert service: placements fill after start-up by fill mode, results reach
// the main thread, and the script command drives fills and buttons.
#include "engine/log/log.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"
#include "kits/ads/ads_kit.h"
#include "kits/ads/video_ads.h"
#include "tests/kits/ads/ads_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kits::ads;
using testing_support::AdsFixture;

namespace {
// Start-up comes first and the placements are filled after it, so the two times add up.
constexpr double kUntilReady = AdService::kStartSeconds + AdService::kVideoFillSeconds;
const std::string kVideo = "videoMiravel";
const std::string kRewarded = "rewardedVideoMiravel";
}  // namespace

TEST(VideoAds, PlacementsFillAfterStartUpOnlyWhenTheFillModeServes) {
    for (AdFill fill : {AdFill::Ok, AdFill::Fail, AdFill::None}) {
        AdsFixture f(fill);
        EXPECT_FALSE(VideoAds::isInitialized());
        VideoAds::Initialize(VideoAds::gameId());
        EXPECT_TRUE(VideoAds::isInitialized());
        // One frame short of the fill, to catch a placement that is ready too early.
        f.stepSeconds(kUntilReady - 1.0 / 60);
        EXPECT_FALSE(VideoAds::IsReady(kVideo)) << AdFillName(fill);
        f.step();
        EXPECT_EQ(VideoAds::IsReady(kVideo), fill == AdFill::Ok) << AdFillName(fill);
        EXPECT_EQ(VideoAds::IsReady(kRewarded), fill == AdFill::Ok) << AdFillName(fill);
        EXPECT_FALSE(VideoAds::IsReady("unknownPlacement"));
        // Fail logs the refusal, while None leaves the placement waiting without a word.
        EXPECT_EQ(engine::Log::Contains("no fill for placement 'videoMiravel'"), fill == AdFill::Fail);
        // Serving again: placements that wait ask once more.
        f.service().SetFill(AdFill::Ok);
        // One more fill time is enough, since the service has already started up.
        f.stepSeconds(AdService::kVideoFillSeconds);
        EXPECT_TRUE(VideoAds::IsReady(kVideo)) << AdFillName(fill);
    }
}

TEST(VideoAds, ABadGameIdentifierLeavesTheServiceOff) {
    AdsFixture f;
    VideoAds::Initialize("not-a-number");
    // A refused identifier leaves a log line and no exception, so callers have to ask
    // isInitialized.
    EXPECT_FALSE(VideoAds::isInitialized());
    EXPECT_TRUE(engine::Log::Contains("'not-a-number' is not a game identifier"));
}

TEST(VideoAds, ResultsReachTheMainThreadAfterTheVideoLeftTheScreen) {
    struct Case {
        const char* how;
        ShowResult result;
    };
    for (const Case c : {Case{"watch", ShowResult::Finished}, Case{"skip", ShowResult::Skipped},
                         Case{"not ready", ShowResult::Failed}}) {
        AdsFixture f;
        VideoAds::Initialize(VideoAds::gameId());
        // The failing case skips the wait, so its placement is still empty when Show is called.
        const bool ready = c.result != ShowResult::Failed;
        if (ready) f.stepSeconds(kUntilReady);
        std::vector<ShowResult> results;
        bool onMain = true;
        long at = -1;
        const auto mainId = std::this_thread::get_id();
        VideoAds::Show(kRewarded, {[&](ShowResult r) {
                           results.push_back(r);
                           onMain = onMain && std::this_thread::get_id() == mainId;
                           at = engine::Time::frameCount();
                       }});
        // The frame the result is measured from. For the failed show it is the frame of the call;
        // the other two cases overwrite it when the video leaves the screen.
        long left = engine::Time::frameCount();
        if (c.result == ShowResult::Finished) {
            EXPECT_FALSE(VideoAds::IsReady(kRewarded)) << "a shown video is used up";
            f.stepSeconds(AdPresenter::kVideoSeconds);
            left = engine::Time::frameCount();
        } else if (c.result == ShowResult::Skipped) {
            f.stepSeconds(AdPresenter::kSkipDelaySeconds);
            ASSERT_TRUE(f.presenter().Skip(f.now()));
            left = engine::Time::frameCount();
        }
        // A finished video may already have answered, in the frame in which it ended. The other
        // two must still be silent before the next step.
        EXPECT_TRUE(results.empty() || c.result == ShowResult::Finished) << c.how;
        f.step();
        // Comparing the whole list also catches a callback that is called twice.
        ASSERT_EQ(results, std::vector<ShowResult>{c.result}) << c.how;
        EXPECT_TRUE(onMain) << c.how;
        // A video that plays to its end answers in the frame it ends; a button or a failed show on the next.
        EXPECT_EQ(at, c.result == ShowResult::Finished ? left : left + 1) << c.how;
        if (ready) {
            f.stepSeconds(AdService::kVideoFillSeconds);
            EXPECT_TRUE(VideoAds::IsReady(kRewarded)) << "the placement fills again after a show";
        }
    }
}

namespace {
// Runs a script on the current engine until it ends; returns what it printed.
std::string runScript(AdsFixture& f, const std::string& text, bool& failed, std::string& failure) {
    engine::ScriptDriver driver;
    auto loaded = driver.LoadText(text, "test.script");
    EXPECT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    // BeforeFrame runs the script up to its next wait and returns false at its end. The bound of
    // 5000 frames keeps a script that never ends from hanging the test.
    for (int i = 0; i < 5000 && driver.BeforeFrame(out); ++i) f.step();
    failed = driver.failed();
    failure = driver.failure();
    return out.str();
}
}  // namespace

TEST(AdsScript, FillModeButtonsAndDump) {
    // The script commands have to be registered before a text that uses them is loaded.
    RegisterAdsKit();
    engine::RegisterEngineScriptCommands();
    AdsFixture f;
    VideoAds::Initialize(VideoAds::gameId());
    bool failed;
    std::string failure;
    // The fill mode is switched before start-up is over, so the first request for the placements
    // is already refused.
    std::string out = runScript(f, "ads fail\nwait 2\ndump ads\n", failed, failure);
    EXPECT_FALSE(failed) << failure;
    EXPECT_NE(out.find("ads fill=fail"), std::string::npos) << out;
    EXPECT_NE(out.find("placement videoMiravel ready=false"), std::string::npos) << out;

    // Fills the placement again, so that the Show below has a video to play.
    f.service().SetFill(AdFill::Ok);
    f.stepSeconds(AdService::kVideoFillSeconds);
    std::vector<ShowResult> results;
    VideoAds::Show(kVideo, {[&](ShowResult r) { results.push_back(r); }});
    // The skip button shows after a moment: the command waits for it.
    out = runScript(f, "dump ads\nads skip\nframes 1\n", failed, failure);
    EXPECT_FALSE(failed) << failure;
    EXPECT_NE(out.find("screen video videoMiravel"), std::string::npos) << out;
    // The dump is taken right after the show, before the skip delay has passed, so the button is
    // still off.
    EXPECT_NE(out.find("skip=false"), std::string::npos) << out;
    // The script's closing "frames 1" supplies the frame that a skip needs to deliver its result.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    runScript(f, "ads close\n", failed, failure);
    EXPECT_TRUE(failed);
    // The failure text may start with the place in the script, so the comparison begins at the
    // command's own words.
    EXPECT_EQ(failure.substr(failure.find("ads close")), "ads close: no interstitial on screen");

    engine::ScriptDriver bad;
    // A wrong argument is refused when the script is loaded, before a command of it runs.
    auto loaded = bad.LoadText("ads sometimes\n", "bad.script");
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.message().find("ads takes ok, fail or none"), std::string::npos) << loaded.message();
    auto fill = ConfigureAdFill("maybe");
    EXPECT_FALSE(fill);
    EXPECT_EQ(fill.message(), "--ads takes ok, fail or none (got 'maybe')");
    EXPECT_TRUE(ConfigureAdFill("none"));
    EXPECT_EQ(AdService::StartFill(), AdFill::None);
    // The start mode is static and outlives this test, so the None set above is put back to Ok for
    // the boots that follow.
    AdService::SetStartFill(AdFill::Ok);
}
