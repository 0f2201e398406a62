// The local advertising network: loads by fill mode, threads and timing of the answers, shows,
// closes, rewards, banners.
#include "engine/time/time.h"
#include "kits/ads/mobile_ads.h"
#include "tests/kits/ads/ads_fixture.h"

#include <gtest/gtest.h>

using namespace kits::ads;
using testing_support::AdsFixture;
using testing_support::CallWatch;

namespace {
// Has the form IsValidAdUnitId accepts: the prefix, 16 digits, a slash and 10 digits. The
// rejection test below breaks these parts one at a time, so a change to the form has to be made in
// both places.
const std::string kAdUnit = "house-app-pub-1234567890123456/1234567890";
constexpr int kLoadFrames = 30;  // AdService::kLoadSeconds at 60 frames a second
// 18 / 60 = 0.3 seconds, so a failure answers 12 frames sooner than a load.
constexpr int kFailFrames = 18;
}  // namespace

TEST(MobileAds, LoadsAnswerByFillModeOnTheServiceThreadAtTheirFrame) {
    struct Case {
        AdFill fill;
        int loadedCalls, failedCalls;
        // -1 when no answer may come; the test then waits a long time instead of counting frames.
        int answerFrames;  // frames after the request
    };
    const Case cases[] = {{AdFill::Ok, 1, 0, kLoadFrames}, {AdFill::Fail, 0, 1, kFailFrames}, {AdFill::None, 0, 0, -1}};
    for (const auto& c : cases) {
        // The fill mode is handed over before the scene boots, so each case needs a fixture of its
        // own.
        AdsFixture f(c.fill);
        f.step();
        // Built on the test's thread, which each watch takes as the main one. The watches and the
        // message stand before the ad because its handlers point to them and must not outlive
        // them.
        CallWatch loaded, failed;
        std::string message;
        InterstitialAd ad(kAdUnit);
        ad.OnAdLoaded = loaded.fn();
        ad.OnAdFailedToLoad = [&](const AdError& e) {
            // The text is stored before the hit, which raises the atomic count last, so a test
            // that has seen the count also sees the whole text.
            message = e.GetMessage();
            failed.hit();
        };
        const long asked = engine::Time::frameCount();
        ad.LoadAd(AdRequest::Builder().Build());
        if (c.answerFrames > 0) {
            // Stops one frame short: after 29 of the 30 frames a load must still be silent, and
            // the next step must bring the answer.
            f.step(c.answerFrames - 1);
            EXPECT_EQ(loaded.calls + failed.calls, 0) << AdFillName(c.fill) << ": answered early";
            f.step();
        } else {
            // 120 times the half second a load takes, enough to tell no answer from a late one.
            f.stepSeconds(60);
        }
        EXPECT_EQ(loaded.calls, c.loadedCalls) << AdFillName(c.fill);
        EXPECT_EQ(failed.calls, c.failedCalls) << AdFillName(c.fill);
        EXPECT_EQ(ad.IsLoaded(), c.loadedCalls == 1);
        EXPECT_FALSE(loaded.onMainThread || failed.onMainThread) << "handlers run on the service thread";
        if (c.answerFrames > 0) {
            // Picks the watch that was called; the other one's frame is still -1.
            EXPECT_EQ((loaded.calls ? loaded : failed).frame, asked + c.answerFrames);
        }
        if (c.fill == AdFill::Fail) {
            EXPECT_EQ(message, "No fill");
        }
    }
}

TEST(MobileAds, AdUnitIdentifiersMustHaveTheNetworkForm) {
    EXPECT_TRUE(IsValidAdUnitId(kAdUnit));
    // In order: nothing at all, 15 digits, 9 digits, a dash for the slash, another prefix, and a
    // letter among the digits.
    for (const char* bad : {"", "house-app-pub-123456789012345/1234567890", "house-app-pub-1234567890123456/123456789",
                            "house-app-pub-1234567890123456-1234567890", "other-app-pub-1234567890123456/1234567890",
                            "house-app-pub-12345678901234x6/1234567890"})
        EXPECT_FALSE(IsValidAdUnitId(bad)) << bad;

    AdsFixture f;
    // The constructor takes any text; the complaint comes through the failure handler once a load
    // is asked for, within two frames rather than the 18 of a missing fill.
    InterstitialAd ad("nonsense");
    std::string message;
    ad.OnAdFailedToLoad = [&](const AdError& e) { message = e.GetMessage(); };
    ad.LoadAd({});
    f.step(2);
    EXPECT_EQ(message, "Invalid ad unit id: 'nonsense'");
}

TEST(MobileAds, InterstitialShowsACardWhoseCloseButtonComesAfterADelay) {
    AdsFixture f;
    CallWatch closed;
    InterstitialAd ad(kAdUnit);
    ad.OnAdClosed = closed.fn();
    ad.Show();  // nothing loaded: ignored
    EXPECT_EQ(f.presenter().top(), nullptr);
    ad.LoadAd({});
    f.step(kLoadFrames + 1);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    ASSERT_NE(f.presenter().top(), nullptr);
    EXPECT_EQ(f.presenter().top()->kind, ScreenAd::Kind::Interstitial);
    EXPECT_FALSE(ad.IsLoaded()) << "an interstitial is shown once";
    // No time has passed since the show, so the close is refused and the card stays up for the
    // second try.
    EXPECT_FALSE(f.presenter().Close(f.now()));
    f.stepSeconds(AdPresenter::kCloseDelaySeconds);
    // Taken before the close, so that the handler's frame can be compared with the frame of the
    // request.
    const long closedAt = engine::Time::frameCount();
    EXPECT_TRUE(f.presenter().Close(f.now()));
    EXPECT_EQ(f.presenter().top(), nullptr);
    EXPECT_EQ(closed.calls, 0) << "the close answers from the service thread, next frame";
    f.step();
    EXPECT_EQ(closed.calls, 1);
    EXPECT_FALSE(closed.onMainThread);
    EXPECT_EQ(closed.frame, closedAt + 1);
}

TEST(MobileAds, DestroyCancelsEverythingOnItsWay) {
    AdsFixture f;
    CallWatch loaded;
    InterstitialAd ad(kAdUnit);
    ad.OnAdLoaded = loaded.fn();
    ad.LoadAd({});
    // Five of the 30 frames: the answer is still waiting when the ad is destroyed.
    f.step(5);
    ad.Destroy();
    f.stepSeconds(2);
    EXPECT_EQ(loaded.calls, 0);
    EXPECT_FALSE(ad.IsLoaded());
    // Silence alone could mean that only the handler was dropped; this shows that the queued
    // answer is gone too.
    EXPECT_EQ(f.service().pendingAnswers(), 0u);
}

TEST(MobileAds, RewardedAdPlaysToTheEndForItsRewardOrIsSkipped) {
    for (bool watch : {true, false}) {
        AdsFixture f;
        std::vector<std::string> calls;
        // Handlers can run on the service thread, so they add to the list under a lock. One list
        // for all handlers also lets the test check their order.
        std::mutex m;
        auto note = [&](std::string what) {
            std::lock_guard lock(m);
            calls.push_back(std::move(what));
        };
        RewardedAd ad(kAdUnit);
        ad.OnAdFailedToShow = [&](const AdError& e) { note("failed to show: " + e.GetMessage()); };
        ad.OnAdOpening = [&] { note("opening"); };
        ad.OnUserEarnedReward = [&](const Reward& r) { note("reward " + r.Type + " " + std::to_string(int(r.Amount))); };
        ad.OnAdClosed = [&] { note("closed"); };
        ad.Show();
        f.step();
        // Unlike an interstitial, which ignores a show with nothing loaded, a rewarded ad reports
        // it.
        ASSERT_EQ(calls, std::vector<std::string>{"failed to show: The rewarded ad is not ready"});
        calls.clear();
        ad.LoadAd({});
        f.step(kLoadFrames + 1);
        ad.Show();
        f.step();
        EXPECT_EQ(calls, std::vector<std::string>{"opening"});
        const ScreenAd* top = f.presenter().top();
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->rewarded);
        EXPECT_FALSE(f.presenter().Skip(f.now())) << "skip shows after a moment";
        if (watch) {
            f.stepSeconds(AdPresenter::kVideoSeconds / 2);
            // One frame went by between the show and the wait.
            EXPECT_FLOAT_EQ(f.presenter().videoProgress(f.now()), 0.5f + 1.0f / 60 / float(AdPresenter::kVideoSeconds));
            // With the frame stepped after the show, the two halves run one frame past the video's
            // length. Nothing is pressed: the video ends by itself, takes its card down and pays
            // the reward before the close is told.
            f.stepSeconds(AdPresenter::kVideoSeconds / 2);
            EXPECT_EQ(f.presenter().top(), nullptr);
            EXPECT_EQ(calls, (std::vector<std::string>{"opening", "reward coins 10", "closed"}));
        } else {
            // Once the delay is over the skip is taken, and the ad closes without a reward.
            f.stepSeconds(AdPresenter::kSkipDelaySeconds);
            EXPECT_TRUE(f.presenter().Skip(f.now()));
            f.step();
            EXPECT_EQ(calls, (std::vector<std::string>{"opening", "closed"}));
        }
    }
}

TEST(MobileAds, BannerStripIsAsHighAsTheMeasuredBanner) {
    struct Case {
        int width, height;
        float dpi;
        float pixels;
    };
    // d = dpi / 160; the screen's height in units of d picks 90, 50 or 30 (strictly above 720, 400).
    const Case cases[] = {{1080, 1920, 480, 150}, {720, 1280, 320, 100}, {720, 1280, 160, 90},
                          {540, 720, 160, 50},    {540, 721, 160, 90},   {300, 400, 160, 30},
                          {300, 401, 160, 50},    {1440, 2960, 640, 360}, {1440, 2560, 640, 200}};
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::Screen::SetDpi(c.dpi);
        EXPECT_FLOAT_EQ(AdSize::SmartBanner.heightInPixels(), c.pixels) << c.width << "x" << c.height << "@" << c.dpi;
        EXPECT_FLOAT_EQ(AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth).heightInPixels(),
                        c.pixels);
    }
}

TEST(MobileAds, BannerIsOnScreenOnceLoadedUnlessHidden) {
    AdsFixture f;
    BannerView banner(kAdUnit, AdSize::SmartBanner, AdPosition::Top);
    CallWatch loaded;
    banner.OnAdLoaded = loaded.fn();
    banner.LoadAd({});
    ASSERT_EQ(f.presenter().banners().size(), 1u);
    // The strip is listed before its load answers, only not visible. The reference is not used
    // after Destroy, which takes the strip off the list.
    const BannerStrip& strip = *f.presenter().banners()[0];
    EXPECT_FALSE(strip.visible());
    f.step(kLoadFrames + 1);
    EXPECT_EQ(loaded.calls, 1);
    EXPECT_TRUE(strip.visible());
    EXPECT_EQ(strip.position, AdPosition::Top);
    banner.Hide();
    EXPECT_FALSE(strip.visible());
    banner.Show();
    EXPECT_TRUE(strip.visible());
    banner.Destroy();
    EXPECT_TRUE(f.presenter().banners().empty());
}

// The watch is declared before both boots because the queued call points to it and could still run
// during the second.
TEST(MobileAds, AnswersOfAnEarlierBootNeverReachTheNextOne) {
    // On the real clock the start-up answer lands in the main-thread queue between frames; the
    // engine then restarts (which runs that queue) before a frame of the old run takes it.
    CallWatch ran;
    std::atomic<bool> posted{false};
    auto real = testing_support::SceneFixture::defaults();
    real.manualClock = false;
    {
        // Done by hand because AdsFixture boots on the manual clock; the service still has to be
        // installed before the scene boots.
        kits::ads::InstallAdService();
        testing_support::SceneFixture f("", real);
        MobileAds::Initialize([&](const InitializationStatus&) {
            // Runs off the main thread and only queues the call; the flag is set afterwards, so a
            // true flag means that the call is in the queue.
            MobileAdsEventExecutor::ExecuteInUpdate(ran.fn());
            posted = true;
        });
        // Waits up to 1000 * 2 ms = 2 seconds without stepping a frame, since a frame would take
        // the queued call and leave nothing for the restart to meet.
        for (int i = 0; i < 1000 && !posted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(posted);
    }
    AdsFixture g;
    // Gives a call left over from the first boot three frames in which to show itself.
    g.step(3);
    EXPECT_EQ(ran.calls, 0);
}
