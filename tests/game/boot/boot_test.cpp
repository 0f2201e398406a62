// Start-up: banner height, the loading bar's approach, and the road from splash to map.
#include "engine/ui/sprite.h"
#include "game/ads/mobile_ads_manager.h"
#include "engine/app/permissions.h"
#include "game/boot/bootstrap_async_load.h"
#include "game/boot/permission_dialog.h"
#include "game/boot/ui_splash.h"
#include "game/core/prefs_key.h"
#include "game/game.h"
#include "kits/ads/ads_kit.h"
#include "kits/kits.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

using namespace game;

TEST(UISplash, BannerHeightTable) {
    struct Case {
        float dpi, w, h, banner;
    };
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
        EXPECT_TRUE(fill) << fill.message();
        data.Restart(0);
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
    f.step();
    ASSERT_EQ(f.activeScene(), "LodingScene");
    auto* loader = f.find<BootstrapAsyncLoad>();
    ASSERT_NE(loader, nullptr);
    std::vector<float> fills;
    int frames = 0;
    while (f.activeScene() == "LodingScene" && frames < 600) {
        fills.push_back(loader->progressbar->fillAmount);
        f.step();
        ++frames;
    }
    EXPECT_EQ(f.activeScene(), "MapScene");
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_EQ(fills.front(), 0.0f);
    EXPECT_EQ(fills.back(), 1.0f);
    EXPECT_GE(frames, 30) << "at 2 units a second the bar needs at least half a second";
}

TEST(StartUp, EveryAdvertModeReachesTheMap) {
    for (const char* mode : {"ok", "fail", "none"}) {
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
    ASSERT_TRUE(f.stepUntil([] { return MobileAdsManager::Instance && MobileAdsManager::Instance->IsInterstitialReady(); }, 300));
    BootstrapAsyncLoad::_sceneToLoad = "MapScene";
    engine::SceneManager::LoadScene("LodingScene");
    f.step(2);
    auto* loader = f.find<BootstrapAsyncLoad>();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->IsShowAds);
    ASSERT_TRUE(f.stepUntil([&] { return loader->progressbar->fillAmount >= 0.2f; }, 60));
    EXPECT_TRUE(loader->IsShowAds) << "asked in the frame the bar passed 0.2";
    EXPECT_TRUE(f.stepUntil([&] { return f.activeScene() == "MapScene"; }, 120)) << "the load goes on behind the advert";
}

TEST(PermissionDialog, AsksEachQuestionOnceAndKeepsTheAnswer) {
    testing_support::GameDataFixture data;
    engine::Permission::Reset();
    auto* dialog = PermissionDialog::Create();
    engine::Permission::RequestUserPermission(engine::Permission::FineLocation);
    engine::Permission::RequestUserPermission(engine::Permission::Camera);
    data.scene().step();
    ASSERT_TRUE(dialog->card->gameObject()->activeSelf());
    EXPECT_EQ(dialog->asking, engine::Permission::FineLocation);
    dialog->Allow();
    data.scene().step();
    EXPECT_EQ(dialog->asking, engine::Permission::Camera) << "the next question follows";
    dialog->Deny();
    data.scene().step();
    EXPECT_FALSE(dialog->card->gameObject()->activeSelf());
    EXPECT_TRUE(engine::Permission::HasUserAuthorizedPermission(engine::Permission::FineLocation));
    engine::Permission::RequestUserPermission(engine::Permission::Camera);
    EXPECT_TRUE(engine::Permission::PendingRequests().empty()) << "a refusal is not asked again";
    engine::Permission::Reset();
}
