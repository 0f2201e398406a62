// The map display: start-up once per map start and once per run, the catch hand-over, the
// notices' timeline, coins from adverts, the way to the cat park, the guide, the privacy page.
#include "engine/audio/audio_source.h"
#include "engine/host/application.h"
#include "engine/host/url_launcher.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_screen.h"
#include "game/ambience/sound_manager.h"
#include "game/content/content.h"
#include "game/core/prefs_key.h"
#include "game/hud/ui_map_controller.h"
#include "game/scenes/map_scene_hud.h"
#include "game/scenes/map_scene_location.h"
#include "game/scenes/in_door_scene.h"
#include "kits/location/location_kit.h"
#include "kits/mapkit/location_manager.h"
#include "kits/touch/touch_input.h"
#include "game/map/device_location_source.h"
#include "support/game_data_fixture.h"
#include "support/map_hud_scene.h"
#include "tests/game/ads/ads_manager_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace game;
using namespace engine;
using testing_support::AdsManagerFixture;
using testing_support::GameDataFixture;
using testing_support::SceneFixture;

namespace {
// One name serves all loads of this display, so a second load within a test stands for coming back
// to the map in the same run.
constexpr const char* kHudScene = "HudTest";

// Runs ahead of each load, so the support function has to accept a name that is registered
// already.
void registerHudScene() {
    testing_support::RegisterMapHudScene(kHudScene);
}

// Loads the map display (again) in the running engine and returns it after its start; the
// profile has a nickname (a fresh one would register first).
UIMapController& loadHud(SceneFixture& scene) {
    registerHudScene();
    // A fixture with a live GameDataManager must exist by now, because the pointer is used
    // straight away. A nickname a test has already registered is kept.
    if (GameDataManager* gdm = GameDataManager::Instance(); !gdm->registered) {
        gdm->getUser().User_name = kits::Text{"Tester"};
        gdm->registered = true;
    }
    SceneManager::LoadScene(kHudScene);
    // The display's start happens in this frame. Callers rely on it: they read labels and switches
    // right after the helper returns, without stepping again. Profile values meant for the start
    // therefore have to be set before the call.
    scene.step();
    auto* hud = scene.find<UIMapController>();
    if (!hud) throw std::runtime_error("no map display");
    // The reference belongs to the loaded scene, so callers take a new one after another load or a
    // restart.
    return *hud;
}

// Notices stay active while invisible, so their panel's own alpha is what tells whether one shows.
// The object must carry a Panel.
float alphaOf(const Ref<GameObject>& o) { return o->GetComponent<Panel>()->alpha; }
int logLines(const std::string& prefix) {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. Its result adds 0 or 1 to the count.
    for (auto& e : Log::Entries()) n += e.text.rfind(prefix, 0) == 0;
    return n;
}
// Tells which clip was last put on the source for interface sounds, not whether it is still
// playing.
std::shared_ptr<AudioClip> lastEffect() { return SoundManager::instance->UIEFXSource->clip; }
}  // namespace

// Three starts are compared: the first of a run, a second in the same run, and the first after a
// restart. What differs between them shows which state is used up by a start, which lasts for the
// run, and which is forgotten with it.
TEST(UIMapController, StartUpRunsEachMapStartAndTheWarningOncePerRun) {
    GameDataFixture data;
    auto& gdm = data.gdm();
    // Both flags are left as if by earlier play. The start has to use them up, which is why they
    // are read back as false below.
    gdm.isLevelUp = true;
    gdm.IsUseLure = true;
    gdm.getUser().User_coin = 321;
    gdm.getUser().BootsCount = 4;
    gdm.getUser().LureCount = 2;
    // 1 stands for muted, so the music switch must come up OFF. The sound state is left as the
    // fixture gives it, and its switch must come up ON.
    gdm.setMusicState(1);
    // Set to another value first, so that NeverSleep below can only come from the display's start.
    Screen::setSleepTimeout(SleepTimeout::SystemSetting);

    UIMapController& hud = loadHud(data.scene());
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(logLines("Up to level:"), 1);
    EXPECT_FALSE(gdm.isLevelUp);
    EXPECT_FALSE(gdm.IsUseLure);
    EXPECT_EQ(hud.soundToggle->ARToggle, ToggleStates::ON);
    EXPECT_EQ(hud.musicToggle->ARToggle, ToggleStates::OFF);
    EXPECT_FALSE(hud.musicToggle->ToggleOn->activeSelf());
    EXPECT_TRUE(hud.musicToggle->ToggleOff->activeSelf());
    EXPECT_EQ(hud.CoinNumberLabel->text, "321");
    EXPECT_EQ(hud.MagicBootsNumberLabel->text, "4");
    EXPECT_EQ(hud.LureNumberLabel->text, "2");
    EXPECT_TRUE(hud.Panel_Warning->activeSelf()) << "first map start of the run";
    EXPECT_EQ(hud.CurrentMapState, MapHud::MapState::OnMap);
    EXPECT_EQ(MapHud::Find(), &hud);
    for (auto* notice : {hud.addxpUI.get(), hud.addItemUI.get(), hud.addItemCandyUI.get(), hud.addCoinObj.get(), hud.tryLaterObj.get()})
        EXPECT_EQ(notice->GetComponent<Panel>()->alpha, 0) << notice->name;

    // Back on the map in the same run: no second level line, no second warning.
    UIMapController& again = loadHud(data.scene());
    // The log still holds the line of the first start, so a count of 1 means that nothing was
    // added: the first start had cleared the level flag.
    EXPECT_EQ(logLines("Up to level:"), 1);
    EXPECT_FALSE(again.Panel_Warning->activeSelf());

    // A new run shows the warning again.
    data.Restart(60);
    UIMapController& nextRun = loadHud(data.scene());
    EXPECT_TRUE(nextRun.Panel_Warning->activeSelf());
}

TEST(UIMapController, BootsLeftRunningByAnEarlierVisitEndAtStartAndTheNextFixPlacesTheAvatar) {
    kits::location::RegisterLocationKit();
    // The guard keeps a repeated run of this test in one process from registering the name twice.
    if (!SceneManager::HasScene("HudWithLocation"))
        SceneManager::RegisterScene("HudWithLocation", [](Scene&) {
            BuildMapLocation(nullptr);
            BuildMapHud();  // finds the location source as the map scene builds it
        });
    GameDataFixture data;
    mapkit::LocationManager::ResetRun();
    // Left set by a visit to the cat park while the boots ran.
    data.gdm().IsUseMagicBoots = true;
    data.Register();
    // Switched on beforehand, so that finding them off after the load proves the start did it
    // along with ending the boots.
    kits::touch::TouchInput::SetTouchControlsEnabled(true);
    SceneManager::LoadScene("HudWithLocation");
    data.scene().step();
    EXPECT_FALSE(data.gdm().IsUseMagicBoots);
    EXPECT_FALSE(kits::touch::TouchInput::touchControlsEnabled());
    auto* source = data.scene().find<DeviceLocationSource>();
    LocationService::Post({47.1415, 9.5215});
    data.scene().step(2);
    // The pair is compared whole and unrounded: the source must hand back exactly the position
    // that was posted two frames earlier.
    EXPECT_EQ(source->currentLocation(), (mapkit::GeoCoordinate{47.1415, 9.5215})) << "the fix is listened to";

    // One no-positioning panel: the location source's.
    auto& hud = *data.scene().find<UIMapController>();
    // Both pointers must lead to the same object. That is why closing through the display, further
    // down, hides the panel that was opened through the source.
    EXPECT_EQ(hud.Panel_NoGPS.get(), source->Panel_NoGps.get());
    source->Panel_NoGps->SetActive(true);
    hud.CloseNoGps();
    EXPECT_FALSE(source->Panel_NoGps->activeSelf());
}

TEST(UIMapController, MenuUnfoldsFromTheCloseButtonAndFoldsBackToItsPlaces) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    // The waits below are timed for this value: 0.6 s must complete the unfolding, 0.25 s of
    // folding must leave the menu still open, and 0.25 + 0.35 = 0.6 s must close it.
    hud.UIMoveSpeed = 0.5f;
    // Copied by value before the first click, because the buttons themselves move during the test.
    const Vector3 shopAt = hud.ShopButtonPos, closeAt = hud.close->position();
    // With the two places close together, the checks for starting on the close button and for
    // arriving at rest could both pass without any movement.
    ASSERT_GT(glm::length(shopAt - closeAt), 50.f);
    hud.mainButtonClick();
    EXPECT_EQ(lastEffect(), hud.actionButtonEFX);
    EXPECT_FALSE(hud.mainButton->activeSelf());
    EXPECT_TRUE(hud.menuExpanded());
    // No frame has passed since the click, so the click itself has to put the button here before
    // the slide begins.
    EXPECT_LT(glm::length(hud.Shop->position() - closeAt), 1e-3f) << "starts on the close button";
    EXPECT_EQ(hud.close->localScale.x, 0);
    data.scene().stepSeconds(0.6);
    EXPECT_LT(glm::length(hud.Shop->position() - shopAt), 1e-3f);
    EXPECT_NEAR(hud.close->localScale.x, 1, 1e-4);

    hud.closeButtonClick();
    EXPECT_EQ(lastEffect(), hud.CancleButtonEfX);
    data.scene().stepSeconds(0.25);
    EXPECT_TRUE(hud.menuExpanded()) << "folding";
    data.scene().stepSeconds(0.35);
    EXPECT_FALSE(hud.menuExpanded());
    EXPECT_TRUE(hud.mainButton->activeSelf());
    EXPECT_LT(glm::length(hud.Shop->position() - shopAt), 1e-3f) << "back on its place";
    // Compared exactly, unlike after the unfolding: a finished fold must leave the scale at
    // precisely 1.
    EXPECT_EQ(hud.close->localScale.x, 1);

    // The shop slides in below the top bar and back to its rest, then closes (no ad manager: at once).
    hud.mainButtonClick();
    hud.ShopButtonClick();
    EXPECT_TRUE(hud.shopPanel->gameObject()->activeSelf());
    data.scene().stepSeconds(0.6);
    EXPECT_FALSE(hud.menuExpanded()) << "the shop folds the menu";
    // The bar is found as the parent of the coin label, so moving that label into another
    // container would change what is measured here.
    const auto* bar = hud.CoinNumberLabel->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>();
    const auto* shopRect = hud.shopPanel->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(bar && shopRect);
    EXPECT_FLOAT_EQ(hud.shopPanel->position().x, 0);
    // Positions count from the middle of the screen and the panel's position is its centre. A
    // panel 800 high at y = -40 would reach from -440 to 360. The check on the top edge fails only
    // if that edge lies inside the bar, covering part of it.
    const float shopTop = hud.shopPanel->position().y + shopRect->sizeDelta.y / 2;
    EXPECT_TRUE(shopTop <= bar->worldRect().y || shopTop >= bar->worldRect().yMax()) << "below the top bar or over all of it";
    EXPECT_GE(hud.shopPanel->position().y - shopRect->sizeDelta.y / 2, -engine::UIScreen::size().y / 2) << "above the bottom edge";
    hud.ShopCloseButtonClick();
    data.scene().stepSeconds(0.2);
    EXPECT_TRUE(hud.shopPanel->gameObject()->activeSelf()) << "still sliding";
    // At 0.2 + 0.2 = 0.4 s after the click the slide is over. The panel is switched off at its
    // end, not at the click, or the slide would not be seen.
    data.scene().stepSeconds(0.2);
    EXPECT_FALSE(hud.shopPanel->gameObject()->activeSelf());
    EXPECT_LT(glm::length(hud.shopPanel->position() - hud.shopPanelPos), 1e-3f);

    // The buy button of a shortage pop-up closes it and opens the shop, the menu untouched.
    hud.showNoMorePokemonBall();
    hud.BuyButtonClick();
    EXPECT_FALSE(hud.nomorePokemonBall->activeSelf());
    EXPECT_TRUE(hud.shopPanel->gameObject()->activeSelf());
    EXPECT_EQ(lastEffect(), hud.ConfrimButtonEFX);
}

TEST(UIMapController, BackKeyQuits) {
    GameDataFixture data;
    loadHud(data.scene());
    EXPECT_FALSE(Engine::Get().quitRequested());
    // Escape is the key code the back key arrives as. The check before it makes sure that the quit
    // request comes from this key press.
    Input::Enqueue({InputEvent::Type::KeyDown, 0, {0, 0}, KeyCode::Escape});
    data.scene().step();
    EXPECT_TRUE(Engine::Get().quitRequested());
}

TEST(UIMapController, CatchEncounterOpensAndReturnsToTheMap) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    for (bool caught : {false, true}) {
        // A new animal for each pass, since the second pass ends with a capture that removes it.
        auto* animal = GameObject::Create("Cat");
        hud.EnterCatch(animal);
        EXPECT_EQ(hud.CurrentMapState, MapHud::MapState::OnCatch);
        EXPECT_TRUE(hud.IsCatch);
        EXPECT_FALSE(hud.mainPanel->activeSelf());
        EXPECT_TRUE(hud.CatchPanel->activeSelf());
        EXPECT_TRUE(hud.CatchScene->activeSelf());
        if (!caught) {
            // The catch screen's way back.
            hud.CatchPanel->transform()->Find("BackButton")->gameObject()->GetComponent<Button>()->Click();
        } else {
            // Set before the exit, so that the amount is already waiting when the map comes back
            // and the notice starts.
            data.gdm().isAddedXP = true;
            data.gdm().addedXP = 500;
            hud.ExitCatch(true);
        }
        // This frame lets a requested Destroy take effect before the animal is looked up by name.
        data.scene().step();
        EXPECT_EQ(hud.CurrentMapState, MapHud::MapState::OnMap) << caught;
        EXPECT_FALSE(hud.IsCatch);
        EXPECT_TRUE(hud.mainPanel->activeSelf());
        EXPECT_FALSE(hud.CatchPanel->activeSelf());
        EXPECT_FALSE(hud.CatchScene->activeSelf()) << "no ad manager: hidden at once";
        EXPECT_EQ(GameObject::Find("Cat") != nullptr, !caught) << "only a capture removes the map animal";
        // Removes the animal that survived the first pass. Otherwise the second pass would find
        // this one by name and seem to have failed to remove its own.
        if (GameObject* left = GameObject::Find("Cat")) Destroy(left);
    }
    // The experience of the capture: its notice reads the amount when it fades in, then clears it.
    data.scene().stepSeconds(1.1);
    EXPECT_EQ(hud.xplabel->text, "+500 XP");
    EXPECT_GT(alphaOf(hud.addxpUI), 0);
    // Now 1.1 + 2.6 = 3.7 s have gone by, past the 1 s delay, the fade-in and the fade-out. Flag
    // and amount must be cleared by then, or the same experience could be announced again.
    data.scene().stepSeconds(2.6);
    EXPECT_FALSE(data.gdm().isAddedXP);
    EXPECT_EQ(data.gdm().getAddedXP(), 0);
    // Without an animal object the exit skips the destroy.
    hud.EnterCatch(nullptr);
    hud.ExitCatch(true);
    EXPECT_EQ(hud.CurrentMapState, MapHud::MapState::OnMap);
}

TEST(UIMapController, NoticesFadeInAfterTheirDelayAndOutOneAndAHalfSecondsLater) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    // Set after the load to tell two numbers apart: the coin notice is called with "+5" but must
    // show the balance, 77.
    data.gdm().getUser().User_coin = 77;
    struct Case {
        const char* name;
        std::function<void()> call;
        Ref<GameObject> object;
        Ref<Label> label;
        const char* text;
        // Seconds from the call until the fade-in begins. The text, in contrast, must be set
        // within the call itself.
        float delay;
    };
    const Case cases[] = {
        {"ball", [&] { hud.addPokemonBallItem("+3"); }, hud.addItemUI, hud.addItemLabel, "+3", 1},
        {"candy", [&] { hud.addItemCloseCandy("+1"); }, hud.addItemCandyUI, hud.addItemCandyLabel, "+1", 1},
        {"coin", [&] { hud.addCoinItem("+5"); }, hud.addCoinObj, hud.coinLabel, "77", 1},
        {"alert", [&] { hud.showTryLater("Try it later."); }, hud.tryLaterObj, hud.alertLabel, "Try it later.", 0.5f},
    };
    // With a delay of 1 s the looks fall at 0.95 s (still 0), 2.05 s (full), 2.55 s (just past the
    // start of the fade-out at 2.5 s) and 3.55 s (0 again). The alert's delay of 0.5 s moves them
    // all half a second earlier. Each notice is gone before the next case begins.
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(c.label->text, c.text) << c.name;
        data.scene().stepSeconds(c.delay - 0.05);
        EXPECT_EQ(alphaOf(c.object), 0) << c.name << ": still waiting";
        data.scene().stepSeconds(1.1);
        EXPECT_NEAR(alphaOf(c.object), 1, 1e-4) << c.name << ": faded in";
        data.scene().stepSeconds(0.5);  // 1.55 s after the fade-in began
        EXPECT_LT(alphaOf(c.object), 1) << c.name << ": fading out";
        data.scene().stepSeconds(1);
        EXPECT_EQ(alphaOf(c.object), 0) << c.name << ": gone";
        EXPECT_TRUE(c.object->activeSelf()) << c.name << ": only the alpha changes";
    }
}

TEST(UIMapController, TwoCoinNoticesTwoSecondsApartCloseAtTheFirstHide) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    hud.ShowAddCoin(20);
    data.scene().stepSeconds(2);
    hud.ShowAddCoin(10);
    // The newer amount replaces the older one; the two are not added up to +30.
    EXPECT_EQ(hud.CoinAdsNumber->text, "+10");
    EXPECT_EQ(lastEffect(), hud.BuyProps);
    // The first call's hide falls due 3 s after that call, and the second call does not put it
    // off. The looks at 2 + 0.95 = 2.95 s and at 3.05 s lie on either side of it.
    data.scene().stepSeconds(0.95);
    EXPECT_TRUE(hud.CoinAdsRes->activeSelf());
    data.scene().stepSeconds(0.1);
    EXPECT_FALSE(hud.CoinAdsRes->activeSelf()) << "the first hide, 1 s after the second call";

    // The reward box's coins.
    const int before = data.gdm().getUser().User_coin;
    // Pays and shows within the call, with no frame stepped. From 100 coins the profile would go
    // to 120, the counter to "120" and the notice to "+20".
    hud.VideoRewardEnd();
    EXPECT_EQ(data.gdm().getUser().User_coin, before + 20);
    EXPECT_EQ(hud.CoinNumberLabel->text, std::to_string(before + 20));
    EXPECT_EQ(hud.CoinAdsNumber->text, "+20");
}

TEST(UIMapController, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    for (bool skip : {true, false}) {
        // Built anew in each pass, so the log count and the coins of the skipped video cannot leak
        // into the watched one.
        AdsManagerFixture f(kits::ads::AdFill::Ok);
        UIMapController& hud = loadHud(f.data().scene());
        ASSERT_TRUE(MobileAdsManager::Instance) << "the ad manager outlives the scene load";
        // The button does nothing until a video is ready, so the test waits for that first.
        ASSERT_TRUE(f.stepUntil([&] { return f.m().IsRewardedVideoReady(); }, 2000));
        const int before = f.data().gdm().getUser().User_coin;
        hud.ShowRewardedAd();
        ASSERT_NE(f.presenter().top(), nullptr) << skip;
        if (skip) {
            ASSERT_TRUE(f.closeTopAdvert(true));
        } else {
            ASSERT_TRUE(f.stepUntil([&] { return f.presenter().top() == nullptr; })) << "watched to the end";
        }
        f.step(3);
        // A skipped video leaves the balance as it was, and one watched to the end adds 10. The
        // notice and the log line must agree with the payment in both passes.
        EXPECT_EQ(f.data().gdm().getUser().User_coin, before + (skip ? 0 : 10)) << skip;
        EXPECT_EQ(hud.CoinAdsRes->activeSelf(), !skip) << skip;
        EXPECT_EQ(f.logCount("The ad was successfully shown."), skip ? 0 : 1);
        if (!skip) {
            EXPECT_EQ(hud.coinShopLabel->text, std::to_string(before + 10));
        }
    }
    // No video ready: the button does nothing.
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    const int before = data.gdm().getUser().User_coin;
    // This part runs without the advert fixture, so the click must also cope with having no video
    // to offer.
    hud.ShowRewardedAd();
    data.scene().step(3);
    EXPECT_EQ(data.gdm().getUser().User_coin, before);
}

TEST(UIMapController, CatParkWithoutAdvertsLoadsAtOnceWithTheActionSound) {
    AdsManagerFixture f(kits::ads::AdFill::None);
    UIMapController& hud = loadHud(f.data().scene());
    // Kept in a local, so the display need not be read again once the change of scene has been
    // asked for.
    const auto action = hud.actionButtonEFX;
    // Without this, a missing clip would equal an empty sound source and the comparison below
    // would prove nothing.
    ASSERT_TRUE(action);
    hud.GotoCatPark();
    EXPECT_EQ(lastEffect(), action);
    // One frame has to be enough: with no advert to show, nothing may hold up the change of scene.
    f.step();
    EXPECT_EQ(f.activeScene(), "InDoorScene");
}

TEST(UIMapController, AdvertCloseHidesTheCatchSceneAfterTheAdvert) {
    AdsManagerFixture f(kits::ads::AdFill::Ok);
    UIMapController& hud = loadHud(f.data().scene());
    ASSERT_TRUE(f.stepUntil([&] { return f.m().IsVideoReady(); }, 2000));
    hud.EnterCatch(nullptr);
    // Whether an advert comes up depends on a draw, so its outcome is arranged just before the
    // exit that makes it.
    AdsManagerFixture::arrangeDraw(true);
    hud.ExitCatch(false);
    ASSERT_NE(f.presenter().top(), nullptr) << "a panel advert is shown";
    // The map state may return at once, but the catch scene has to stay until the advert closes.
    // Without an ad manager it is hidden immediately instead.
    EXPECT_TRUE(hud.CatchScene->activeSelf());
    ASSERT_TRUE(f.closeTopAdvert(true));
    f.step(2);
    EXPECT_FALSE(hud.CatchScene->activeSelf()) << "a skipped video closes the encounter too";
}

TEST(UIMapController, GuideRunsOnceAndStaysSeenAfterARestart) {
    GameDataFixture data;
    {
        // The inner block ends the use of this reference before the restart, which replaces the
        // display.
        UIMapController& hud = loadHud(data.scene());
        ASSERT_TRUE(hud.GuidePanel->activeSelf()) << "first run";
        const size_t steps = hud.GuidePoints.size();
        // At least two steps are needed for the loop to see both a click that leads on and the
        // click that ends the guide.
        ASSERT_GE(steps, 2u);
        for (size_t i = 0; i < steps; ++i) {
            EXPECT_TRUE(hud.GuidePoints[i]->activeSelf()) << i;
            hud.ClickGuide();
            EXPECT_FALSE(hud.GuidePoints[i]->activeSelf()) << i;
            // With three steps the panel stays open after the clicks for 0 and 1 and closes after
            // the click for 2.
            EXPECT_EQ(hud.GuidePanel->activeSelf(), i + 1 < steps) << i;
        }
        EXPECT_TRUE(data.gdm().IsGuideShow());
        hud.ShowGuide();
        EXPECT_FALSE(hud.GuidePanel->activeSelf());
    }
    data.Restart(60);
    // The guide's seen mark now has to come from the saved profile. It must stop both the
    // automatic showing at start and the direct call below.
    UIMapController& hud = loadHud(data.scene());
    EXPECT_FALSE(hud.GuidePanel->activeSelf());
    hud.ShowGuide();
    EXPECT_FALSE(hud.GuidePanel->activeSelf());
}

TEST(UIMapController, SettingsSwitchesStoreTheMuteChoices) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    // A call flips the stored state: the first stores 1 for muted and a second brings back 0. The
    // switch on the panel shows the opposite sense, OFF for 1.
    hud.toggleSoundButton();
    EXPECT_EQ(data.gdm().getSoundState(), 1);
    EXPECT_EQ(hud.soundToggle->ARToggle, ToggleStates::OFF);
    hud.toggleMusicButton();
    EXPECT_EQ(data.gdm().getMusicState(), 1);
    EXPECT_TRUE(SoundManager::instance->musicSource->mute);
    hud.toggleMusicButton();
    hud.toggleSoundButton();
    EXPECT_EQ(data.gdm().getMusicState(), 0);
    EXPECT_EQ(data.gdm().getSoundState(), 0);
    EXPECT_EQ(hud.musicToggle->ARToggle, ToggleStates::ON);
}

namespace {
// An opener that records the address and exits as it is told; no browser starts.
struct FailingLauncher : URLLauncher {
    // Borrowed from the test, which must keep the list alive for as long as this launcher is
    // installed.
    std::vector<std::string>* started;
    bool runs = false;
    explicit FailingLauncher(std::vector<std::string>* s) : started(s) {}
    // Starting always succeeds here. The failure is reported later through Poll, like an opener
    // that launches and then exits with an error.
    bool Start(const std::string& url) override {
        started->push_back(url);
        return runs = true;
    }
    bool running() const override { return runs; }
    // Empty means that nothing is running, and false means that the run ended without success.
    // Clearing the mark first makes each start report its failure once.
    std::optional<bool> Poll() override {
        if (!runs) return std::nullopt;
        runs = false;
        return false;
    }
};
}  // namespace

// Without a browser the player still gets the address: the notice says why, and the settings
// panel shows the address under the button.
TEST(UIMapController, ThePrivacyButtonOpensThePageOrShowsItsAddressWhenNoBrowserAnswers) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data.scene());
    std::vector<std::string> started;
    Application::SetURLLauncher(std::make_unique<FailingLauncher>(&started));
    hud.showSettingPanel();
    data.scene().step();
    ASSERT_TRUE(hud.privacyAddressLabel);
    EXPECT_FALSE(hud.privacyAddressLabel->gameObject()->activeInHierarchy());

    hud.OpenPrivacy();
    EXPECT_EQ(started, std::vector<std::string>{"https://purrsuit.example/privacy"});
    // The opener's failure is picked up while frames run, so the notice needs this step before its
    // text can be checked.
    data.scene().step();
    EXPECT_EQ(hud.alertLabel->text, "No web browser found to open the privacy policy.");
    // The alert waits 0.5 s before fading in, so 0.6 s is just far enough for its alpha to have
    // left 0.
    data.scene().stepSeconds(0.6);
    EXPECT_GT(alphaOf(hud.tryLaterObj), 0);
    EXPECT_TRUE(hud.privacyAddressLabel->gameObject()->activeInHierarchy());
    EXPECT_EQ(hud.privacyAddressLabel->text, "https://purrsuit.example/privacy");

    // An address that is not a web page never reaches the opener, and is not shown either.
    hud.privacyAddressLabel->gameObject()->SetActive(false);
    hud.alertLabel->text.clear();
    hud.privacyPolicyUrl = "/etc/passwd";
    hud.OpenPrivacy();
    EXPECT_EQ(started.size(), 1u);
    // No frame was stepped: an address that is refused is reported within the call, without
    // waiting for an opener to finish.
    EXPECT_EQ(hud.alertLabel->text, "No web browser found to open the privacy policy.");
    EXPECT_FALSE(hud.privacyAddressLabel->gameObject()->activeSelf());
    // Takes the launcher out while the list it points to still exists.
    Application::SetURLLauncher(nullptr);
}
