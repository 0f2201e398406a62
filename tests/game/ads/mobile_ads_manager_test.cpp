// The ad manager: start-up, the date rule, pacing of requests, the closing events on the main
// thread, the fall-through of every show to the scene or the panel, banners.
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "tests/game/ads/ads_manager_fixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace game;
using kits::ads::AdFill;
using testing_support::AdsManagerFixture;

namespace {
// Records when the events reach it.
class EventProbe : public engine::Component {
public:
    // One entry per call, so a test can check both how often the event came and in which frame.
    std::vector<long> frames;
    bool offMainThread = false;
    // Taken when the probe is built, so the probe has to be created on the main thread for the
    // comparison to mean anything.
    std::thread::id main = std::this_thread::get_id();
    void OnClosed() {
        frames.push_back(engine::Time::frameCount());
        // Once set it stays set: a later call on the main thread can't hide an earlier one from
        // elsewhere.
        offMainThread = offMainThread || std::this_thread::get_id() != main;
    }
};

// This is also false on the days the date rule blocks, even with an interstitial loaded, so
// waiting on it needs a clock outside those days.
bool ready(AdsManagerFixture& f) { return f.m().IsInterstitialReady(); }

// What CanShowAds answers read after read from a fresh run.
constexpr const char* kPacingAnswers = "TffTffffTffffffT";
}  // namespace

TEST(MobileAdsManager, StartsBothServicesThenAsksForTheBottomBannerAndAnInterstitial) {
    AdsManagerFixture f;
    auto& m = f.m();
    // Living in the persistent scene is what lets the manager outlast the scene that created it.
    EXPECT_EQ(m.gameObject()->scene(), engine::Engine::Get().persistentScene());
    EXPECT_TRUE(kits::ads::VideoAds::isInitialized());
    EXPECT_FALSE(m.AdsInitComplete) << "start-up completes on a later frame";
    ASSERT_TRUE(f.stepUntil([&] { return ready(f); }));
    EXPECT_TRUE(m.AdsInitComplete);
    // A line that was not logged gives index -1. The chain below needs each index to be greater
    // than the one before, so testing only the first against 0 proves that all five lines exist.
    const long start = f.logIndex("MobileAdsManager: starting");
    const long banner = f.logIndex("RequestBannerDown");
    const long request = f.logIndex("RequestInterstitial");
    const long bannerLoaded = f.logIndex("HandleAdLoaded Down event received");
    const long loaded = f.logIndex("HandleInterstitialLoaded event received");
    EXPECT_TRUE(start >= 0 && start < banner && banner < request && request < bannerLoaded && bannerLoaded < loaded)
        << start << " " << banner << " " << request << " " << bannerLoaded << " " << loaded;
    f.step();
    // The bottom banner is loaded and kept hidden: nothing asks for it on screen.
    ASSERT_TRUE(m.bannerViewDown);
    EXPECT_TRUE(m.bannerViewDown->strip().loaded);
    EXPECT_FALSE(m.bannerViewDown->strip().visible());
    EXPECT_EQ(m.bannerViewDown->strip().position, kits::ads::AdPosition::Bottom);
    EXPECT_FALSE(m.bannerViewTop);

    // A manager placed in a later scene removes its own object; the first stays the instance.
    MobileAdsManager* first = &m;
    engine::SceneManager::LoadScene("AdsWithManager");
    f.step(2);
    EXPECT_EQ(MobileAdsManager::Instance.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<MobileAdsManager>().size(), 1u);
    // The count matches whole log texts, so 1 here means the second manager was gone before it
    // asked for a banner of its own.
    EXPECT_EQ(f.logCount("RequestBannerDown"), 1);
}

TEST(MobileAdsManager, DateRuleSwitchesRequestsOffFromTwentiethToTwentyFifthOfJune2021) {
    struct Day {
        int year, month, day;
        bool can;
    };
    // Both ends of the range are included: 20 and 25 June are off, 19 and 26 June are on. The
    // other rows change just the year or the month, to show that both take part in the rule.
    const Day days[] = {{2021, 6, 19, true},  {2021, 6, 20, false}, {2021, 6, 22, false}, {2021, 6, 25, false},
                        {2021, 6, 26, true},  {2020, 6, 22, true},  {2022, 6, 22, true},  {2021, 7, 22, true},
                        {2021, 5, 22, true}};
    for (const auto& d : days) EXPECT_EQ(MobileAdsManager::CanRequestAdsOn(d.year, d.month, d.day), d.can) << d.day;

    AdsManagerFixture f;
    // Both kinds of advert are loaded before the clock is moved, so a "not ready" below can come
    // only from the date.
    ASSERT_TRUE(f.stepUntil([&] { return ready(f) && f.m().IsVideoReady(); }));
    struct At {
        const char* zone;
        int64_t epoch;
        bool ready;
    };
    // The rule goes by the local date, not the UTC one. In the last row 1624665600 is already 26
    // June in UTC, but Honolulu is ten hours behind, so it is still 14:00 on 25 June there and
    // requests stay off.
    const At moments[] = {
        {"UTC", 1624147199, true},           // 19 June 23:59:59
        {"UTC", 1624147200, false},          // 20 June 00:00
        {"UTC", 1624665599, false},          // 25 June 23:59:59
        {"UTC", 1624665600, true},           // 26 June 00:00
        {"Europe/Vaduz", 1624143600, false}, // 19 June 23:00 UTC is 20 June there
        {"Pacific/Honolulu", 1624665600, false},
    };
    auto& m = f.m();
    for (const auto& at : moments) {
        engine::WallClock::SetTimeZone(at.zone);
        engine::WallClock::Set(at.epoch);
        EXPECT_EQ(m.IsCanRequestAds(), at.ready) << at.zone << " " << at.epoch;
        EXPECT_EQ(m.IsInterstitialReady(), at.ready) << "a loaded interstitial reads as not ready on those days";
        EXPECT_EQ(m.IsVideoReady(), at.ready);
        EXPECT_EQ(m.IsRewardedVideoReady(), at.ready);
    }
    engine::WallClock::SetTimeZone("UTC");

    // On those days every request stops at its first step, except the rewarded one.
    engine::WallClock::Set(1624320000);  // 22 June 2021
    // With the pending mark down, the date is the only thing left to hold the interstitial request
    // back.
    m.IsInterstitialLoading = false;
    const size_t before = engine::Log::Count();
    m.RequestInterstitial();
    m.RequestBannerTop();
    m.ShowBannerAds(TextAnchor::UpperCenter);
    m.RequestRewardedAd();
    auto since = engine::Log::EntriesSince(before);
    // A request that gets past its first step writes a log line, so the single entry shows that
    // the other three calls stopped before doing anything.
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].text, "RequestRewardedAd");
    EXPECT_FALSE(m.IsUpperBanner);
    EXPECT_FALSE(m.bannerViewTop);
}

TEST(MobileAdsManager, PendingRequestsBlockNewOnesForSixHundredGameSeconds) {
    struct Case {
        float sinceLast;
        bool asksAgain;
    };
    // The limit is tested half a second to either side of 600, away from rounding in the float
    // times.
    const Case cases[] = {{0, false}, {300, false}, {599.5f, false}, {600.5f, true}, {5000, true}};
    for (const auto& c : cases) {
        // Nothing answers, so the start-up request stays pending.
        AdsManagerFixture f(AdFill::None);
        auto& m = f.m();
        ASSERT_TRUE(f.stepUntil([&] { return m.AdsInitComplete; }));
        ASSERT_TRUE(m.IsInterstitialLoading);
        m.RequestRewardedAd();
        ASSERT_TRUE(m.IsRewardAdLoading);
        f.stepSeconds(1);
        const float now = engine::Time::time();
        // The age of the request is set by moving the time marks back instead of stepping the
        // clock. For the 5000 case the mark turns negative, which does no harm because only the
        // difference from the current time counts.
        m.beforeTime = m.beforeRewardAdTime = now - c.sinceLast;
        const float setBefore = m.beforeTime;
        // These pointers are for comparing only and must not be dereferenced, since an accepted
        // request puts a new advert object in the manager.
        auto* previous = m.interstitial.get();
        auto* previousRewarded = m.rewardedAd.get();
        const size_t from = engine::Log::Count();
        m.RequestInterstitial();
        m.RequestRewardedAd();
        auto lines = engine::Log::EntriesSince(from);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, c.asksAgain ? "RequestInterstitial" : "Interstitial Is Loading") << c.sinceLast;
        EXPECT_EQ(lines[1].text, c.asksAgain ? "RequestRewardedAd" : "RewardedAd Is Loading") << c.sinceLast;
        // A refused request leaves its time mark alone. If it moved the mark to the current time,
        // a caller that kept asking would push the 600 seconds ahead of itself and never get a new
        // advert.
        EXPECT_EQ(m.beforeTime, c.asksAgain ? now : setBefore);
        EXPECT_EQ(m.beforeRewardAdTime, c.asksAgain ? now : setBefore);
        EXPECT_EQ(m.interstitial.get() != previous, c.asksAgain);
        EXPECT_EQ(m.rewardedAd.get() != previousRewarded, c.asksAgain);
        // The pending marks are up in both outcomes: the old request is still waiting, or a new
        // one has just been sent.
        EXPECT_TRUE(m.IsInterstitialLoading && m.IsRewardAdLoading);
    }
}

TEST(MobileAdsManager, AFailedLoadClearsThePendingMarkAndNothingRetries) {
    AdsManagerFixture f(AdFill::Fail);
    auto& m = f.m();
    ASSERT_TRUE(f.stepUntil([&] { return m.AdsInitComplete; }));
    ASSERT_TRUE(m.IsInterstitialLoading);
    // The mark goes down when the failure arrives, so a later request would not have to wait out
    // the 600 seconds.
    ASSERT_TRUE(f.stepUntil([&] { return !m.IsInterstitialLoading; }));
    // Twenty seconds leave ample time for a retry to show up, yet the request count stays at the
    // one from start-up.
    f.stepSeconds(20);
    EXPECT_EQ(f.logCount("RequestInterstitial"), 1);
    EXPECT_FALSE(m.IsInterstitialReady());
    // The rewarded advert logs its failure with the network's message.
    m.RequestRewardedAd();
    f.stepSeconds(1);
    EXPECT_EQ(f.logCount("HandleRewardedAdFailedToLoad event received with message: No fill"), 1);
}

TEST(MobileAdsManager, ClosingEventIsRaisedOnTheMainThreadOnlyAfterTheNetworkCallback) {
    AdsManagerFixture f;
    auto& m = f.m();
    ASSERT_TRUE(f.stepUntil([&] { return ready(f); }));
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<EventProbe>();
    m.InterstitialClosed.Add(probe, &EventProbe::OnClosed);
    m.ShowInterstitialAds("");
    // The two listeners are the probe and the handler that the manager adds for itself when it
    // shows the advert.
    EXPECT_EQ(m.InterstitialClosed.size(), 2u);
    ASSERT_TRUE(f.presenter().top());
    f.stepSeconds(3);
    EXPECT_TRUE(probe->frames.empty()) << "nothing before the advert is closed";
    ASSERT_TRUE(f.closeTopAdvert());
    const long closedAt = engine::Time::frameCount();
    // The log position is taken after the close because start-up has already logged a
    // "RequestInterstitial", which a search from the beginning would find first.
    const size_t from = engine::Log::Count();
    // Pressing the close button does not raise the flag at once; it goes up during the next frame.
    EXPECT_FALSE(m.IsInterstitialClosed);
    EXPECT_TRUE(probe->frames.empty());
    // The per-frame step raises the event: with the manager disabled the flag waits.
    m.setEnabled(false);
    f.step();
    EXPECT_TRUE(m.IsInterstitialClosed);
    EXPECT_TRUE(probe->frames.empty());
    const long callback = f.logIndex("HandleInterstitialClosed event received", from);
    const long next = f.logIndex("RequestInterstitial", from);
    EXPECT_TRUE(callback >= 0 && callback < next) << "the next interstitial is asked for right after the close";
    m.setEnabled(true);
    f.step();
    EXPECT_FALSE(m.IsInterstitialClosed);
    // The first step after the close delivered the callback and the second, with the manager
    // enabled again, raised the event, hence closedAt + 2. The single entry also shows that it was
    // raised once.
    ASSERT_EQ(probe->frames, std::vector<long>{closedAt + 2});
    EXPECT_FALSE(probe->offMainThread);
    EXPECT_EQ(m.InterstitialClosed.size(), 1u) << "the manager's own handler removed itself";
    // An empty next scene loads nothing.
    f.step(10);
    EXPECT_EQ(f.activeScene(), "AdsWithManager");
    EXPECT_TRUE(m.IsInterstitialLoading);
    ASSERT_TRUE(f.stepUntil([&] { return ready(f); })) << "one interstitial is always on its way";
}

TEST(MobileAdsManager, ShowingAnAdvertThenASceneNeverWaitsOnTheAdvert) {
    enum class Shown { Interstitial, Video, Rewarded, Nothing };
    struct Case {
        const char* name;
        AdFill fill;
        Shown shown;
    };
    // Every case must end in the same scene. Those that start with AdFill::None leave the start-up
    // interstitial unanswered, so the show has to fall through to another advert or straight to
    // the scene.
    const Case cases[] = {{"interstitial", AdFill::Ok, Shown::Interstitial},
                          {"video", AdFill::None, Shown::Video},
                          {"rewarded", AdFill::None, Shown::Rewarded},
                          {"nothing loads: fail", AdFill::Fail, Shown::Nothing},
                          {"nothing answers: none", AdFill::None, Shown::Nothing}};
    for (const auto& c : cases) {
        AdsManagerFixture f(c.fill);
        auto& m = f.m();
        ASSERT_TRUE(f.stepUntil([&] { return m.AdsInitComplete; }));
        if (c.shown == Shown::Interstitial) {
            ASSERT_TRUE(f.stepUntil([&] { return ready(f); }));
        }
        if (c.shown == Shown::Video) {
            f.service().SetFill(AdFill::Ok);  // the videos ask again; the interstitial stays unanswered
            ASSERT_TRUE(f.stepUntil([&] { return m.IsVideoReady(); }));
        }
        if (c.shown == Shown::Rewarded) {
            f.service().SetFill(AdFill::Ok);
            m.RequestRewardedAd();
            ASSERT_TRUE(f.stepUntil([&] { return m.IsRewardedAdReady(); }));
            // The rewarded advert has to load while no video is ready, otherwise this case would
            // not show that the fallback reached it.
            ASSERT_FALSE(m.IsVideoReady());
        }
        // Time enough for the failing network to give its answer; with AdFill::None the wait
        // changes nothing.
        if (c.shown == Shown::Nothing) f.stepSeconds(2);
        // Guards the set-up: an interstitial that had loaded after all would be shown first and
        // the fallback never tried.
        ASSERT_FALSE(m.IsInterstitialReady() && c.shown != Shown::Interstitial);
        m.ShowInterstitialAds("AdsNext");
        EXPECT_EQ(m.NextSceneName, "AdsNext");
        if (c.shown == Shown::Interstitial) {
            ASSERT_TRUE(f.closeTopAdvert()) << c.name;
        }
        if (c.shown == Shown::Video || c.shown == Shown::Rewarded) {
            ASSERT_TRUE(f.presenter().top()) << c.name;
            EXPECT_EQ(f.presenter().top()->rewarded, c.shown == Shown::Rewarded);
            // No button is pressed here. The video plays to its full length and the scene has to
            // follow without further help.
            f.stepSeconds(kits::ads::AdPresenter::kVideoSeconds);
        }
        if (c.shown == Shown::Nothing) {
            EXPECT_EQ(f.presenter().top(), nullptr) << c.name;
        }
        // Ten frames are enough for the hand-over but far too few for a wait on an advert to pass
        // unnoticed.
        EXPECT_TRUE(f.stepUntil([&] { return f.activeScene() == "AdsNext"; }, 10)) << c.name;
        // The one-time handlers must be gone from both events, or the next advert to close would
        // load this scene again.
        EXPECT_TRUE(m.InterstitialClosed.size() == 0 && m.RewardAdClosed.size() == 0) << c.name;
        if (c.shown == Shown::Rewarded) {
            EXPECT_TRUE(m.IsRewardFinished);
            for (const char* line : {"HandleRewardedAdLoaded event received", "HandleRewardedAdOpening event received",
                                     "HandleRewardedAdRewarded event received for 10 coins",
                                     "HandleRewardedAdClosed event received"})
                EXPECT_EQ(f.logCount(line), 1) << line;
            // The first request is the one made above by the test, the second the manager's own
            // after the close.
            EXPECT_EQ(f.logCount("RequestRewardedAd"), 2) << "a closed rewarded advert asks for the next";
        }
    }
}

TEST(MobileAdsManager, SpecialVideoLoadsTheSceneWhateverTheResult) {
    // With a video the scene waits for its end; without one it loads directly, with nothing to
    // close.
    for (bool videoReady : {true, false}) {
        AdsManagerFixture f(videoReady ? AdFill::Ok : AdFill::None);
        auto& m = f.m();
        if (videoReady) {
            ASSERT_TRUE(f.stepUntil([&] { return m.IsVideoReady(); }));
        }
        m.ShowSpecialVideo("AdsNext");
        if (videoReady) {
            // Half a second with the video on top shows that the scene does not change underneath
            // it.
            f.step(30);
            EXPECT_EQ(f.activeScene(), "AdsWithManager");
            // The video is skipped rather than watched to its end, and the scene must load all the
            // same.
            ASSERT_TRUE(f.closeTopAdvert(true));
        }
        f.step(2);
        EXPECT_EQ(f.activeScene(), "AdsNext") << videoReady;
    }
}

TEST(MobileAdsManager, PanelAdvertsFallThroughToClosingThePanel) {
    enum class Shows { Video, Interstitial, Nothing };
    struct Case {
        const char* name;
        bool interstitial, video;
        bool drawZero;
        int pacingReadsBefore;  // reads of CanShowAds spent before (answers T f f T f f f f T)
        Shows shows;
        int pacingReads;  // reads the call makes
    };
    // Readiness and the draw are checked before pacing, so rows that stop there use up no answer.
    // With two reads spent, the video gets the third answer, f, and the interstitial the fourth,
    // T, so the interstitial is shown. With one read spent, the two get f and f and the panel
    // closes.
    const Case cases[] = {
        {"nothing loaded", false, false, true, 0, Shows::Nothing, 0},
        {"video on a zero draw", true, true, true, 0, Shows::Video, 1},
        {"interstitial on another draw", true, true, false, 0, Shows::Interstitial, 1},
        {"video refused by pacing, interstitial asks again", true, true, true, 2, Shows::Interstitial, 2},
        {"pacing refuses both", true, true, true, 1, Shows::Nothing, 2},
        {"video alone on another draw", false, true, false, 0, Shows::Nothing, 0},
    };
    for (const auto& c : cases) {
        AdsManagerFixture f(AdFill::Ok);
        auto& m = f.m();
        ASSERT_TRUE(f.stepUntil([&] { return ready(f) && m.IsVideoReady(); }));
        // A destroyed interstitial no longer counts as ready, which stands for one that never
        // loaded.
        if (!c.interstitial) m.interstitial->Destroy();
        if (!c.video) {
            // The loaded video is used up by showing and skipping it, past the manager's own show
            // methods. The fill is then switched to None so that no replacement becomes ready.
            kits::ads::VideoAds::Show(MobileAdsManager::kVideoPlacement);
            ASSERT_TRUE(f.closeTopAdvert(true));
            f.service().SetFill(AdFill::None);
        }
        auto& gdm = f.data().gdm();
        for (int i = 0; i < c.pacingReadsBefore; ++i) gdm.CanShowAds();
        auto* panel = engine::GameObject::Create("Panel");
        // This must come right before the show: any other random draw in between would use up the
        // arranged value.
        AdsManagerFixture::arrangeDraw(c.drawZero);
        m.ShowPanelAds(panel);
        EXPECT_EQ(m.CurrentPanel.get(), panel);
        // The reads the call made show in the answers that come next.
        std::string next;
        // Reading an answer moves the sequence on, so the next six tell how far the call got.
        // After 2 reads before and 2 in the call, they start at index 4 of the pattern and give
        // ffffTf.
        for (int i = 0; i < 6; ++i) next += gdm.CanShowAds() ? 'T' : 'f';
        EXPECT_EQ(next, std::string(kPacingAnswers).substr(static_cast<size_t>(c.pacingReadsBefore + c.pacingReads), 6))
            << c.name;
        const auto* top = f.presenter().top();
        // No frame has been stepped since the show, so a panel found inactive here was closed
        // within the call itself.
        if (c.shows == Shows::Nothing) {
            EXPECT_EQ(top, nullptr) << c.name;
            EXPECT_FALSE(panel->activeSelf()) << c.name << ": closed in the same call";
            continue;
        }
        ASSERT_NE(top, nullptr) << c.name;
        EXPECT_EQ(top->kind == kits::ads::ScreenAd::Kind::Video, c.shows == Shows::Video) << c.name;
        EXPECT_TRUE(panel->activeSelf()) << c.name << ": the panel waits for the advert";
        // A video is ended with the skip button and an interstitial with the close button; either
        // way the panel must be closed two frames later.
        ASSERT_TRUE(f.closeTopAdvert(c.shows == Shows::Video)) << c.name;
        f.step(2);
        EXPECT_FALSE(panel->activeSelf()) << c.name;
        // A handler left behind would act on this panel again when some later advert closes.
        EXPECT_EQ(m.InterstitialClosed.size(), 0u) << c.name;
    }
}
