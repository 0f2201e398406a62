// Start-up: banner height, the loading bar's approach, and the road from splash to map.
#include "engine/ui/sprite.h"
#include "game/ads/mobile_ads_manager.h"
#include "engine/app/permissions.h"
#include "game/ambience/sound_manager.h"
#include "game/boot/bootstrap_async_load.h"
#include "game/boot/permission_dialog.h"
#include "game/boot/ui_splash.h"
#include "game/core/prefs_key.h"
#include "game/game.h"
#include "game/scenes/boot_scenes.h"
#include "kits/ads/ad_service.h"
#include "kits/ads/ads_kit.h"
#include "kits/kits.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace game;

// The expected values follow from three steps: density is dpi / 160, the screen height in dp picks
// a banner of 30, 50 or 90 dp, and that is scaled to a layout 480 units wide. For 1080x1920 at 480
// dpi, 50 dp is 150 pixels, and 150 * 480 / 1080 = 66.67.
TEST(UISplash, BannerHeightTable) {
    struct Case {
        float dpi, w, h, banner;
    };
    // The last three rows pin the limits: a height equal to a limit still belongs to the smaller
    // banner, and one pixel over 400 at density 1 moves up to 50.
    const Case cases[] = {
        {480, 1080, 1920, 66.67f},  // d 3, 640 dp: 50
        {320, 720, 1280, 66.67f},   // d 2, 640 dp: 50
        {160, 720, 1280, 60.0f},    // d 1, 1280 dp: 90
        {160, 540, 720, 44.44f},    // exactly 720 dp: 50, not 90
        {160, 480, 400, 30.0f},     // exactly 400 dp: 30, not 50
        {160, 480, 401, 50.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(UISplash::BannerHeightFor(c.dpi, c.w, c.h), c.banner, 0.005f) << c.dpi << " " << c.w << "x" << c.h;
}

TEST(BootstrapAsyncLoad, ApproachTable) {
    // Columns are current value, target, largest step and result. The second and fourth rows have
    // less distance left than the step, so they must land on the target: 0.9 + 0.25 gives 1, and
    // 0.1 - 0.3 gives 0. The last two rows must not move, being at the target already or having a
    // zero step.
    const float cases[][4] = {{0, 1, 0.25f, 0.25f}, {0.9f, 1, 0.25f, 1}, {1, 0, 0.3f, 0.7f},
                              {0.1f, 0, 0.3f, 0}, {0.5f, 0.5f, 0.1f, 0.5f}, {0, 1, 0, 0}};
    for (auto& c : cases) EXPECT_FLOAT_EQ(BootstrapAsyncLoad::Approach(c[0], c[1], c[2]), c[3]);
}

namespace {
struct Boot {
    testing_support::GameDataFixture data;
    Boot(const std::string& ads) {
        kits::RegisterKits();
        RegisterGame();
        auto fill = kits::ads::ConfigureAdFill(ads);
        // A constructor cannot use ASSERT_TRUE, which returns a value-less result from the
        // function, so a rejected mode is reported here and the test runs on.
        EXPECT_TRUE(fill) << fill.message();
        data.Restart(0);
        data.Register();  // the start-up ends on the map, not in the registration
    }
    testing_support::SceneFixture& f() { return data.scene(); }
};
}  // namespace

TEST(StartUp, SplashMeasuresAndTheLoadingBarFillsBeforeTheMapComesIn) {
    Boot boot("none");
    auto& f = boot.f();
    engine::SceneManager::LoadScene("SplashScene");
    f.step();
    EXPECT_EQ(f.activeScene(), "SplashScene") << "the splash draws one frame";
    EXPECT_NEAR(PrefsKey::BannerHeight, 90.0f * 480 / 540, 0.01f) << "540x960 at 160 dpi: 960 dp, a 90 dp banner";
    EXPECT_EQ(PrefsKey::SafeArea, (engine::Rect{0, 0, 540, 960}));
    // The second frame is the one that leaves the splash; the loader exists from here on.
    f.step();
    ASSERT_EQ(f.activeScene(), "LodingScene");
    auto* loader = f.find<BootstrapAsyncLoad>();
    ASSERT_NE(loader, nullptr);
    std::vector<float> fills, targets;
    int frames = 0;
    // The samples are taken before the step, so the last pair belongs to the final frame of the
    // loading scene, and the loader is not read once that scene has gone. The cap of 600 frames
    // ends the loop if the map never comes.
    while (f.activeScene() == "LodingScene" && frames < 600) {
        fills.push_back(loader->progressbar->fillAmount);
        targets.push_back(loader->fillTarget());
        f.step();
        ++frames;
    }
    EXPECT_EQ(f.activeScene(), "MapScene");
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_EQ(fills.front(), 0.0f);
    // The bar was full while the loading scene was still active, so the map did not cut it short.
    EXPECT_EQ(fills.back(), 1.0f);
    // At 60 frames a second each frame adds at most 2 / 60, and 30 of those make 1.
    EXPECT_GE(frames, 30) << "at 2 units a second the bar needs at least half a second";
    // Every frame moves the bar 2 units a second towards the target of the frame before: no
    // slower, no faster, and never past it.
    const float step = 2.0f / 60.0f;
    // Each fill is checked against the target sampled one frame earlier: from 0 with target 1 the
    // next fill is 0.0333. Writing i + 1 < size() keeps the last index in range without
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < fills.size(); ++i)
        ASSERT_NEAR(fills[i + 1], BootstrapAsyncLoad::Approach(fills[i], targets[i], step), 1e-6f) << "frame " << i + 1;
}

TEST(StartUp, TheSplashAsksForLocationAndCamera) {
    Boot boot("none");
    auto& f = boot.f();
    // Permission state is static and outlives a test, so requests or answers from earlier ones
    // would upset the exact list compared below.
    engine::Permission::Reset();
    engine::SceneManager::LoadScene("SplashScene");
    f.step();
    // Asked in this order, without waiting for an answer; the dialog shows them one at a time.
    EXPECT_EQ(engine::Permission::PendingRequests(), (std::vector<std::string>{engine::Permission::FineLocation, engine::Permission::Camera}));
    f.step();
    EXPECT_EQ(f.activeScene(), "LodingScene") << "the answers are not waited for";
    engine::Permission::Reset();
}

TEST(StartUp, EveryAdvertModeReachesTheMap) {
    for (const char* mode : {"ok", "fail", "none"}) {
        // A new Boot for each mode, destroyed at the end of the pass, keeps one mode's set-up out
        // of the next.
        Boot boot(mode);
        auto& f = boot.f();
        engine::SceneManager::LoadScene("SplashScene");
        // A failing or silent advert service never holds start-up up.
        EXPECT_TRUE(f.stepUntil([&] { return f.activeScene() == "MapScene"; }, 120)) << mode;
    }
}

TEST(StartUp, AReadyInterstitialIsShownOnceWhileTheBarFills) {
    Boot boot("ok");
    auto& f = boot.f();
    // Hold the loading screen until the advert service has an interstitial ready.
    BootstrapAsyncLoad::_sceneToLoad = "";
    engine::SceneManager::LoadScene("LodingScene");
    // The manager may not exist during the first frames, hence the null check before asking it.
    ASSERT_TRUE(f.stepUntil([] { return MobileAdsManager::Instance && MobileAdsManager::Instance->IsInterstitialReady(); }, 300));
    BootstrapAsyncLoad::_sceneToLoad = "MapScene";
    // Loading the scene again gives a new loader with an empty bar, while the manager and its
    // ready interstitial carry over.
    engine::SceneManager::LoadScene("LodingScene");
    f.step(2);
    auto* loader = f.find<BootstrapAsyncLoad>();
    ASSERT_NE(loader, nullptr);
    // Two frames fill at most 2 * 0.0333 = 0.067, well below the 0.2 at which the advert is asked
    // for.
    EXPECT_FALSE(loader->IsShowAds);
    ASSERT_TRUE(f.stepUntil([&] { return loader->progressbar->fillAmount >= 0.2f; }, 60));
    EXPECT_TRUE(loader->IsShowAds) << "asked in the frame the bar passed 0.2";
    EXPECT_TRUE(f.stepUntil([&] { return f.activeScene() == "MapScene"; }, 120)) << "the load goes on behind the advert";
}

TEST(StartUp, AnInterstitialReadyOnlyAfterTheBarPassedOneFifthIsShownThenAndOnlyOnce) {
    Boot boot("ok");
    auto& f = boot.f();
    BootstrapAsyncLoad::_sceneToLoad = "";
    engine::SceneManager::LoadScene("LodingScene");
    ASSERT_TRUE(f.stepUntil([] { return MobileAdsManager::Instance && MobileAdsManager::Instance->IsInterstitialReady(); }, 300));
    // Keep the loaded advert back until the bar is past 0.2, so none is ready when it crosses.
    MobileAdsManager* ads = MobileAdsManager::Instance.get();
    // The test owns the advert until it is moved back; the raw manager pointer is used again after
    // the scene change, so it relies on the manager surviving that.
    auto held = std::move(ads->interstitial);
    BootstrapAsyncLoad::_sceneToLoad = "MapScene";
    engine::SceneManager::LoadScene("LodingScene");
    f.step();
    auto* loader = f.find<BootstrapAsyncLoad>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(f.stepUntil([&] { return loader->progressbar->fillAmount >= 0.2f; }, 60));
    // Three more frames add at most 0.1, so the bar is near 0.3 and there is still loading time
    // left in which the advert can appear.
    f.step(3);
    EXPECT_FALSE(loader->IsShowAds);
    // These two must hold before the advert is returned: with the scene gone the loader could not
    // be read, and with a full bar the late case would not be tested.
    ASSERT_EQ(f.activeScene(), "LodingScene");
    ASSERT_LT(loader->progressbar->fillAmount, 1.0f);
    ads->interstitial = std::move(held);
    f.step();
    EXPECT_TRUE(loader->IsShowAds) << "the test is repeated every frame: the first one with an advert ready shows it";
    // Counts what the presenter holds, leaving out other kinds of screen advert, so a second
    // request would show as 2.
    auto interstitialsShown = [] {
        const auto& stack = kits::ads::AdService::Get().presenter().stack();
        return std::count_if(stack.begin(), stack.end(), [](const kits::ads::ScreenAd& a) { return a.kind == kits::ads::ScreenAd::Kind::Interstitial; });
    };
    f.step(2);
    EXPECT_EQ(interstitialsShown(), 1);
    ASSERT_TRUE(f.stepUntil([&] { return f.activeScene() == "MapScene"; }, 120));
    EXPECT_EQ(interstitialsShown(), 1) << "no later frame shows another";
}

namespace {
// Paths of the persistent scene's objects, sorted.
std::vector<std::string> persistentObjects() {
    std::vector<std::string> paths;
    engine::Engine::Get().persistentScene()->ForEachObject([&](engine::GameObject* o) { paths.push_back(o->path()); });
    std::sort(paths.begin(), paths.end());
    return paths;
}
}  // namespace

TEST(StartUp, ASceneStartedDirectlyHasThePersistentSceneOfAStartUp) {
    std::vector<std::string> afterStartUp;
    float bannerAfterStartUp = 0;
    // Filled in by the reference run and reused below, so that the direct starts are compared
    // after the same number of frames.
    int frames = 0;
    {
        Boot boot("none");
        auto& f = boot.f();
        StartIn("SplashScene");
        for (; f.activeScene() != "MapScene" && frames < 120; ++frames) f.step();
        ASSERT_EQ(f.activeScene(), "MapScene");
        afterStartUp = persistentObjects();
        bannerAfterStartUp = PrefsKey::BannerHeight;
    }
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(afterStartUp.empty());
    for (const char* scene : {"MapScene", "LodingScene"}) {
        Boot boot("none");
        auto& f = boot.f();
        StartIn(scene);
        f.step();
        EXPECT_EQ(f.activeScene(), scene);
        // One frame has already run, so this brings the total to that of the reference run. By
        // then a start in the loading scene must have moved on to the map.
        f.step(frames - 1);  // the advert services put their overlay up in their own time
        EXPECT_EQ(f.activeScene(), "MapScene");
        EXPECT_EQ(persistentObjects(), afterStartUp) << scene;
        EXPECT_EQ(PrefsKey::BannerHeight, bannerAfterStartUp) << scene;
        EXPECT_NE(MobileAdsManager::Instance.get(), nullptr) << scene;
        ASSERT_NE(SoundManager::instance.get(), nullptr) << scene;
        EXPECT_EQ(SoundManager::instance->CurrentMaxVolume, 0.6f) << scene << ": woke with its music source in place";
    }
}

TEST(PermissionDialog, AsksEachQuestionOnceAndKeepsTheAnswer) {
    testing_support::GameDataFixture data;
    engine::Permission::Reset();
    auto* dialog = PermissionDialog::Create();
    // Both questions are queued before the dialog's first frame, so it has to pick the older one
    // and keep the other waiting.
    engine::Permission::RequestUserPermission(engine::Permission::FineLocation);
    engine::Permission::RequestUserPermission(engine::Permission::Camera);
    data.scene().step();
    ASSERT_TRUE(dialog->veil->gameObject()->activeSelf());
    EXPECT_EQ(dialog->asking, engine::Permission::FineLocation);
    dialog->Allow();
    data.scene().step();
    EXPECT_EQ(dialog->asking, engine::Permission::Camera) << "the next question follows";
    dialog->Deny();
    data.scene().step();
    // With the queue empty the veil goes away, after a refusal just as it would after a grant.
    EXPECT_FALSE(dialog->veil->gameObject()->activeSelf());
    EXPECT_TRUE(engine::Permission::HasUserAuthorizedPermission(engine::Permission::FineLocation));
    engine::Permission::RequestUserPermission(engine::Permission::Camera);
    EXPECT_TRUE(engine::Permission::PendingRequests().empty()) << "a refusal is not asked again";
    // Leaves no grant or refusal behind for tests that run later in the same process.
    engine::Permission::Reset();
}
