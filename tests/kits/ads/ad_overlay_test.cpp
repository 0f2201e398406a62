// The advert overlay: banner strips, the interstitial card and its close button, the video's
// progress and skip button, pressed through the UI like a player would.
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/mobile_ads.h"
#include "kits/ads/video_ads.h"
#include "tests/kits/ads/ads_fixture.h"

#include <gtest/gtest.h>

using namespace kits::ads;
using testing_support::AdsFixture;
using testing_support::CallWatch;

namespace {
// The prefix, sixteen digits, a slash and ten digits make a well-formed ad unit id. With a
// malformed one LoadAd answers with a failure and the cards and strips looked for below would not
// appear.
const std::string kUnit = "house-app-pub-1234567890123456/1234567890";

// Installs the UI in its constructor. OverlayFixture lists it before AdsFixture among its bases,
// and bases are constructed in that order, so the UI is installed before AdsFixture boots the
// engine. Swapping the two bases would reverse that.
struct UIInstalled {
    UIInstalled() { engine::InstallUI(); }
};

class OverlayFixture : private UIInstalled, public AdsFixture {
public:
    // Lays the UI out before the lookup, so that positions and sizes read from the result match
    // the current state of the widgets.
    engine::Widget* widget(const std::string& path) {
        engine::UILayout::Run();
        return engine::UI::FindWidget(path);
    }
    // A path that finds no widget counts as not shown, so a misspelt path would satisfy an
    // EXPECT_FALSE.
    bool shown(const std::string& path) {
        engine::Widget* w = widget(path);
        return w && w->visible();
    }
    // Presses and releases the widget's centre, as `tap-widget` does.
    bool tap(const std::string& path) {
        engine::Widget* w = widget(path);
        if (!w || !w->visible()) return false;
        engine::Vector2 g = engine::UI::ScreenCentre(w);
        // ScreenCentre and the input events measure y from opposite edges, hence the flip: on a
        // screen 960 high, a centre at y 100 is pressed at 860.
        engine::Vector2 at{g.x, static_cast<float>(engine::Screen::height()) - g.y};
        using T = engine::InputEvent::Type;
        engine::Input::Enqueue({T::MouseMove, 0, at});
        engine::Input::Enqueue({T::MouseDown, 0, at});
        // The press gets a frame of its own before the release is queued, as with a real finger.
        step();
        engine::Input::Enqueue({T::MouseUp, 0, at});
        step();
        return true;
    }
};
}  // namespace

TEST(AdOverlay, InterstitialCardBlocksThePointerAndClosesWithItsButton) {
    OverlayFixture f;
    EXPECT_EQ(AdOverlay::Current(), nullptr) << "nothing shown, no overlay";
    InterstitialAd ad(kUnit);
    CallWatch closed;
    ad.OnAdClosed = closed.fn();
    ad.LoadAd({});
    f.stepSeconds(1);
    ad.Show();
    f.step();
    ASSERT_NE(AdOverlay::Current(), nullptr);
    EXPECT_EQ(AdOverlay::Current()->gameObject()->scene(), engine::Engine::Get().persistentScene());
    EXPECT_TRUE(f.shown("AdOverlay/Screen/Card/Title"));
    auto* title = dynamic_cast<engine::Label*>(f.widget("AdOverlay/Screen/Card/Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, f.presenter().top()->creative.title);
    // The same point is probed again after the close, to show that the block goes away with the
    // card.
    EXPECT_TRUE(engine::UI::IsPointerOverWidget(engine::Vector2{20, 20})) << "taps do not reach the game below";
    EXPECT_FALSE(f.shown("AdOverlay/Screen/Close"));
    EXPECT_FALSE(f.shown("AdOverlay/Screen/Card/Progress"));
    f.stepSeconds(AdPresenter::kCloseDelaySeconds);
    ASSERT_TRUE(f.tap("AdOverlay/Screen/Close"));
    // The close handler answers from the service thread a frame after the close, so the count
    // needs one more step.
    f.step();
    EXPECT_EQ(closed.calls, 1);
    EXPECT_FALSE(f.shown("AdOverlay/Screen"));
    EXPECT_FALSE(engine::UI::IsPointerOverWidget(engine::Vector2{20, 20}));
}

TEST(AdOverlay, VideoShowsProgressAndASkipButton) {
    OverlayFixture f;
    VideoAds::Initialize(VideoAds::gameId());
    // Must cover start-up and the first fill of the placement, or Show would answer Failed.
    f.stepSeconds(2);
    std::vector<ShowResult> results;
    VideoAds::Show("rewardedVideoMiravel", {[&](ShowResult r) { results.push_back(r); }});
    f.stepSeconds(1);
    auto* bar = dynamic_cast<engine::ProgressBar*>(f.widget("AdOverlay/Screen/Card/Progress"));
    ASSERT_TRUE(bar && bar->visible());
    // One second played out of five gives 1 / 5 = 0.2, and the countdown has 5 - 1 = 4 seconds
    // left.
    EXPECT_FLOAT_EQ(bar->value(), 0.2f);
    auto* countdown = dynamic_cast<engine::Label*>(f.widget("AdOverlay/Screen/Countdown"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->text, "Reward in 4 s");
    EXPECT_FALSE(f.shown("AdOverlay/Screen/Skip"));
    // Counted on top of the second already played. The sum has to stay below the video's five
    // seconds, or it would end as Finished before the tap.
    f.stepSeconds(AdPresenter::kSkipDelaySeconds);
    ASSERT_TRUE(f.tap("AdOverlay/Screen/Skip"));
    f.step();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(f.shown("AdOverlay/Screen"));
}

TEST(AdOverlay, BannerStripsSitAtTheirEdgeAtTheMeasuredHeight) {
    OverlayFixture f;  // 540 × 960 at 160 dpi: a 90-pixel strip, 80 units of the 480-unit column
    BannerView bottom(kUnit, AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                      AdPosition::Bottom);
    BannerView top(kUnit, AdSize::SmartBanner, AdPosition::Top);
    bottom.LoadAd({});
    top.LoadAd({});
    f.stepSeconds(1);
    const float columnHeight = engine::UIScreen::size().y;
    // World y is 0 at the middle of the column and grows upwards. A strip 80 units high that
    // touches an edge has its centre 40 units inside it, so the bottom one sits at minus half the
    // height plus 40.
    for (auto [path, centreY] : {std::pair{"AdOverlay/BannerDown", -columnHeight / 2 + 40},
                                 std::pair{"AdOverlay/BannerTop", columnHeight / 2 - 40}}) {
        engine::Widget* w = f.widget(path);
        ASSERT_TRUE(w && w->visible()) << path;
        EXPECT_FLOAT_EQ(w->worldRect().height, 80) << path;
        EXPECT_FLOAT_EQ(w->worldRect().width, 480) << path;
        EXPECT_FLOAT_EQ(w->worldRect().y + w->worldRect().height / 2, centreY) << path;
    }
    // Hiding one strip must leave the other alone, so both are checked before the bottom one is
    // destroyed.
    top.Hide();
    f.step();
    EXPECT_FALSE(f.shown("AdOverlay/BannerTop"));
    EXPECT_TRUE(f.shown("AdOverlay/BannerDown"));
    bottom.Destroy();
    f.step();
    EXPECT_FALSE(f.shown("AdOverlay/BannerDown"));
}
