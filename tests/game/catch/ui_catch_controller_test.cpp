// The catch screen as the map display holds it: bait counted across encounters, the capture
// sequence's timeline and titles, the way back with and without a capture (and in the middle of
// one), the camera switch on a fake camera, and the controls making way for a throw.
#include "engine/app/permissions.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/host/application.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/ambience/sound_manager.h"
#include "game/catch/animal_detail_panel.h"
#include "game/catch/ar_camera_controller.h"
#include "game/catch/catch_range.h"
#include "game/catch/drop_pokemon_ball.h"
#include "game/catch/ui_catch_controller.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/content/content.h"
#include "game/hud/ui_map_controller.h"
#include "game/scenes/map_scene_hud.h"
#include "game/scenes/in_door_scene.h"
#include "kits/webcam/fake_frame_source.h"
#include "support/game_data_fixture.h"
#include "support/map_hud_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using namespace game;
using engine::GameObject;
using kits::webcam::FakeCameraBackend;

// The scene registry outlives a single fixture, so this name is looked up before the scene is
// registered and each test after the first reuses the entry.
constexpr const char* kScene = "CatchScreenTest";

// Replaces the filling of the panel with a list, so a test can see how often the sequence hands
// over an animal and, by comparing pointers, which object it was.
class RecordingDetailPanel : public AnimalDetailPanel {
public:
    std::vector<std::shared_ptr<PokemonInfo>> shown;
    void InitPokemonInfoUI(std::shared_ptr<PokemonInfo> pokemoninfo) override { shown.push_back(std::move(pokemoninfo)); }
};

struct ScreenFixture {
    testing_support::GameDataFixture data;
    // Not owned: the webcam layer takes the backend over in the constructor, so this pointer is
    // good only while that backend is installed.
    FakeCameraBackend* camera = nullptr;
    UIMapController* hud = nullptr;
    UICatchController* screen = nullptr;
    RecordingDetailPanel* detail = nullptr;

    // `standIn`: a detail panel that records what the sequence hands it, in place of the real one.
    explicit ScreenFixture(bool standIn = true) {
        auto fake = std::make_unique<FakeCameraBackend>();
        fake->devices = {{{"/dev/video0", false}, kits::webcam::FakeFault::None}};
        camera = fake.get();
        kits::webcam::Webcam::SetBackend(std::move(fake));
        engine::Permission::UseFixedAnswers(true);
        testing_support::RegisterMapHudScene(kScene);
        engine::SceneManager::LoadScene(kScene);
        step();
        hud = data.scene().find<UIMapController>();
        screen = hud->CatchPanel->GetComponent<UICatchController>();
        if (!standIn) return;
        auto* panel = engine::UI::CreateObject("DetailStandIn", hud->transform(), {0, 0});
        panel->SetActive(false);
        screen->PokemonInfoPanel = panel;
        detail = panel->AddComponent<RecordingDetailPanel>();
    }
    ~ScreenFixture() {
        engine::Permission::Reset();
        kits::webcam::Webcam::SetBackend(nullptr);
    }
    // Taps an animal in reach: the map display opens the encounter on it.
    GameObject* open() {
        gdm().setCurrentPokemonInfo(std::make_shared<PokemonInfo>(4, 5));
        GameObject* cat = GameObject::Create("Cat");
        hud->EnterCatch(cat);
        step(3);
        return cat;
    }
    // `path` below the catch screen, or from the display's root when it starts with "/".
    static std::string full(const char* path) {
        return path[0] == '/' ? std::string("MapUIRoot") + path : std::string("MapUIRoot/CatchPanel/") + path;
    }
    void tap(const char* path) {
        auto* b = dynamic_cast<engine::Button*>(engine::UI::FindWidget(full(path)));
        ASSERT_NE(b, nullptr) << path;
        b->Click();
        step();
    }
    // A finger on the widget's centre, as the player's: whatever is drawn on top there takes it.
    void press(const char* path) {
        engine::Widget* w = engine::UI::FindWidget(full(path));
        ASSERT_NE(w, nullptr) << path;
        const engine::Vector2 g = engine::UI::ScreenCentre(w);
        const engine::Vector2 at{g.x, static_cast<float>(engine::Screen::height()) - g.y};
        using T = engine::InputEvent::Type;
        engine::Input::Enqueue({T::MouseMove, 0, at});
        engine::Input::Enqueue({T::MouseDown, 0, at});
        step();
        engine::Input::Enqueue({T::MouseUp, 0, at});
        step(2);
    }
    GameDataManager& gdm() { return data.gdm(); }
    void step(int frames = 1) { data.scene().step(frames); }
    void stepSeconds(double s) { data.scene().stepSeconds(s); }
    std::shared_ptr<engine::AudioClip> lastEffect() const { return SoundManager::instance->UIEFXSource->clip; }
    bool active(const engine::Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }
};

// Four baits are stocked: two taps in the first encounter leave 2, one tap in the second leaves 1.
// UseBaitsCount then stands at 3, because opening another encounter does not reset it.
TEST(UICatchController, BaitsCountAcrossEncountersAndNoBaitOnlyPlaysTheSound) {
    ScreenFixture f;
    f.gdm().getUser().BaitCount = 4;
    f.hud->ExitCatch(false);
    f.open();
    EXPECT_EQ(f.screen->BaitCount->text, "4");
    f.tap("Controls/CommonPanel/BaitButton");
    f.tap("Controls/CommonPanel/BaitButton");
    EXPECT_EQ(f.screen->BaitCount->text, "2");
    f.tap("BackButton");
    f.open();
    f.tap("Controls/CommonPanel/BaitButton");
    EXPECT_EQ(f.screen->UseBaitsCount, 3);
    EXPECT_EQ(f.gdm().getUser().BaitCount.get(), 1);
    EXPECT_EQ(f.screen->BaitCount->text, "1");

    // The second encounter is still open here, so the display leaves it and enters again; the
    // label is then filled from the emptied stock.
    f.gdm().getUser().BaitCount = 0;
    f.hud->ExitCatch(false);
    f.open();
    // Cleared so that the clip found after the tap must come from that tap and not from an earlier
    // one.
    SoundManager::instance->UIEFXSource->clip = nullptr;
    f.tap("Controls/CommonPanel/BaitButton");
    EXPECT_EQ(f.lastEffect(), f.screen->actionButtonEFX);
    EXPECT_EQ(f.screen->UseBaitsCount, 3);
    EXPECT_EQ(f.gdm().getUser().BaitCount.get(), 0);
    EXPECT_EQ(f.screen->BaitCount->text, "0");
}

// A bait is saved as it is used: a run killed right after keeps it spent.
TEST(UICatchController, AUsedBaitOutlivesAKill) {
    ScreenFixture f;
    f.gdm().getUser().BaitCount = 4;
    f.gdm().Save();
    f.open();
    f.tap("Controls/CommonPanel/BaitButton");
    f.data.Kill(1);
    EXPECT_EQ(f.data.gdm().getUser().BaitCount.get(), 3);
}

TEST(UICatchController, TheCaptureSequenceShowsTheBannerThenThePanelsThreeSecondsLater) {
    struct Case {
        int xp;
        const char* title;
    };
    for (const Case& c : {Case{500, "Once Caught"}, Case{300, "Caught"}, Case{100, "Caught"}}) {
        ScreenFixture f;
        f.open();
        auto animal = std::make_shared<PokemonInfo>(2, 3);
        auto* banner = f.screen->GotCha->GetComponent<engine::Widget>();
        f.screen->showCatchLabel(animal, c.xp);
        f.stepSeconds(0.9);
        EXPECT_EQ(banner->alpha, 0) << c.xp;
        f.stepSeconds(0.7);  // 1.6 s: faded in
        EXPECT_EQ(banner->alpha, 1) << c.xp;
        f.stepSeconds(1.2);  // 2.8 s: faded out, the panels not yet there
        EXPECT_EQ(banner->alpha, 0) << c.xp;
        EXPECT_FALSE(f.active(f.screen->showXPPanel)) << c.xp;
        EXPECT_FALSE(f.active(f.screen->PokemonInfoPanel)) << c.xp;
        EXPECT_TRUE(f.detail->shown.empty()) << c.xp;
        f.stepSeconds(0.25);
        EXPECT_TRUE(f.active(f.screen->showXPPanel)) << c.xp;
        EXPECT_TRUE(f.active(f.screen->PokemonInfoPanel)) << c.xp;
        ASSERT_EQ(f.detail->shown.size(), 1u) << c.xp;
        EXPECT_EQ(f.detail->shown[0], animal);
        EXPECT_EQ(f.screen->getXPTitle->text, c.title);
        EXPECT_EQ(f.screen->XPValue->text, std::to_string(c.xp));

        // Closing the experience panel leaves the detail panel, slid to the middle.
        f.screen->PokemonInfoPanel->transform()->setPosition({0, -300, 0});
        f.tap("/showXPPanel/CloseButton");
        EXPECT_FALSE(f.active(f.screen->showXPPanel));
        f.stepSeconds(0.25);
        EXPECT_EQ(f.screen->PokemonInfoPanel->transform()->position().y, 0);
        EXPECT_TRUE(f.active(f.screen->PokemonInfoPanel));
    }
}

// The real screen after a capture: the experience panel is drawn over the detail panel, so the
// finger on its OK closes it and leaves the detail panel (and the encounter) open; the detail
// panel's own way back, under it until then, ends the encounter.
TEST(UICatchController, TheExperiencePanelIsOverTheDetailPanelAndItsOkLeavesIt) {
    ScreenFixture f(false);
    f.hud->ClosePanelWarning();  // the first map start's safety note, read
    if (f.hud->GuidePanel) f.hud->GuidePanel->SetActive(false);
    f.open();
    auto animal = std::make_shared<PokemonInfo>(2, 3);
    f.screen->showCatchLabel(animal, 500);
    f.stepSeconds(3.1);
    ASSERT_TRUE(f.active(f.screen->showXPPanel));
    ASSERT_TRUE(f.active(f.screen->PokemonInfoPanel));
    EXPECT_EQ(f.screen->getXPTitle->text, "Once Caught");
    auto* detail = f.screen->PokemonInfoPanel->GetComponent<UIPokemonInfoPanelController>();
    ASSERT_NE(detail, nullptr) << "the map scene's own detail panel";
    EXPECT_EQ(detail->mPokemonInfo, animal);

    f.press("/showXPPanel/CloseButton");
    EXPECT_FALSE(f.active(f.screen->showXPPanel));
    EXPECT_TRUE(f.active(f.screen->PokemonInfoPanel));
    EXPECT_TRUE(f.hud->IsCatch) << "the tap did not reach the detail panel's way back";

    f.press("/PokemonInfoPanel/Card/BackButton");
    EXPECT_FALSE(f.hud->IsCatch);
    EXPECT_FALSE(f.active(f.screen->PokemonInfoPanel));
    EXPECT_FALSE(f.active(f.screen->showXPPanel));

    // Leaving with the experience panel still up closes it with the screen.
    f.open();
    f.screen->showCatchLabel(std::make_shared<PokemonInfo>(5, 3), 500);
    f.stepSeconds(3.1);
    ASSERT_TRUE(f.active(f.screen->showXPPanel));
    f.hud->ExitCatch(true);
    f.step();
    EXPECT_FALSE(f.active(f.screen->showXPPanel));
}

// The flick the stage is tuned for: half the screen's height up in a quarter second.
void flickAtTheRing(ScreenFixture& f, DropPokemonBall* ball) {
    using T = engine::InputEvent::Type;
    engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(ball->transform()->position());
    const engine::Vector2 from{p.x, p.y}, by{0, static_cast<float>(engine::Screen::height()) * 0.5f};
    engine::Input::Enqueue({T::MouseMove, 0, from});
    engine::Input::Enqueue({T::MouseDown, 0, from});
    f.step();
    for (int i = 1; i <= 15; ++i) {
        engine::Input::Enqueue({T::MouseMove, 0, from + by * (static_cast<float>(i) / 15)});
        f.step();
    }
    engine::Input::Enqueue({T::MouseUp, 0, from + by});
}

TEST(UICatchController, TheBackButtonReturnsToTheMapWithOrWithoutACapture) {
    for (bool captured : {false, true}) {
        ScreenFixture f;
        GameObject* cat = f.open();
        engine::Ref<GameObject> catRef(cat);
        CatchRange* ring = f.hud->CatchScene->GetComponentInChildren<CatchRange>(true);
        ASSERT_TRUE(ring->Animals);
        if (captured) {
            // A capture by the ball; then the banner and the detail panel are up.
            auto* ball = f.hud->CatchScene->GetComponentInChildren<DropPokemonBall>(true);
            flickAtTheRing(f, ball);
            for (int i = 0; i < 240 && !ball->isCatchFinished(); ++i) f.step();
            ASSERT_EQ(ball->state(), DropPokemonBall::State::Captured);
            f.stepSeconds(3.2);
            EXPECT_EQ(ball->state(), DropPokemonBall::State::Settled) << "stood upright once still";
            ASSERT_TRUE(f.active(f.screen->PokemonInfoPanel));
        }
        f.screen->showNomorePokmeonBall();
        f.tap("BackButton");
        EXPECT_EQ(f.hud->CurrentMapState, MapHud::MapState::OnMap) << captured;
        EXPECT_TRUE(f.hud->mainPanel->activeSelf()) << captured;
        EXPECT_FALSE(f.hud->CatchPanel->activeSelf()) << captured;
        EXPECT_FALSE(ring->Animals) << "the encounter's model is removed";
        EXPECT_FALSE(f.active(f.screen->nomorePokemonBall));
        EXPECT_FALSE(f.active(f.screen->PokemonInfoPanel)) << captured;
        EXPECT_EQ(static_cast<bool>(catRef), !captured) << "only a capture takes the animal off the map";

        // The next encounter opens clean.
        f.open();
        EXPECT_FALSE(f.active(f.screen->showXPPanel));
        EXPECT_EQ(f.screen->GotCha->GetComponent<engine::Widget>()->alpha, 0);
        EXPECT_TRUE(f.active(f.screen->CommonPanel));
    }
}

TEST(UICatchController, LeavingWhileTheBallDrawsTheAnimalInGrantsNothingAndLeavesItOnTheMap) {
    ScreenFixture f;
    engine::Ref<GameObject> cat(f.open());
    auto* ball = f.hud->CatchScene->GetComponentInChildren<DropPokemonBall>(true);
    const int xp = f.gdm().getUser().User_total_XP.get();
    flickAtTheRing(f, ball);
    for (int i = 0; i < 120 && !ball->isColliction(); ++i) f.step();
    ASSERT_TRUE(ball->isColliction()) << "the flick reaches the ring";
    f.tap("BackButton");
    f.stepSeconds(5);
    EXPECT_EQ(ball->capturedThrow(), 0);
    EXPECT_EQ(f.gdm().getUser().User_total_XP.get(), xp);
    EXPECT_TRUE(cat) << "the animal that was not caught stays on the map";
}

// Pausing must not tear the stream down. Two taps on the switch leave one created source that was
// opened once, so playing again means the same stream resumed.
TEST(UICatchController, TheCameraSwitchPausesAndResumesTheSameStreamAndAPhotoHidesTheControls) {
    ScreenFixture f;
    f.open();
    ARCameraController* ar = f.screen->arcontroller.get();
    ASSERT_TRUE(ar && ar->hasStream());
    EXPECT_TRUE(ar->playing());
    f.tap("Controls/CommonPanel/ARToggle");
    EXPECT_EQ(f.screen->ARToggle->ARToggle, ToggleStates::OFF);
    EXPECT_FALSE(ar->playing());
    f.tap("Controls/CommonPanel/ARToggle");
    EXPECT_EQ(f.screen->ARToggle->ARToggle, ToggleStates::ON);
    EXPECT_TRUE(ar->playing());
    EXPECT_EQ(f.camera->created.size(), 1u);
    EXPECT_EQ(f.camera->created.back()->opens, 1);

    f.tap("Controls/CommonPanel/PhotoButton");
    EXPECT_FALSE(f.active(f.screen->catchPanel));
    EXPECT_TRUE(f.active(f.screen->photopanel));
    // The photo panel shows the controller's own texture, and the stream is paused for as long as
    // the picture is up. Closing the panel starts it again.
    EXPECT_EQ(f.screen->PhotoShow->texture, ar->tempTexture);
    EXPECT_FALSE(ar->playing());
    f.tap("photopanel/CloseButton");
    EXPECT_FALSE(f.active(f.screen->photopanel));
    EXPECT_TRUE(f.active(f.screen->catchPanel));
    EXPECT_TRUE(ar->playing());
}

// Press hides the controls at once. What brings them back depends on the release: straight away if
// there was no drag, or at the end of the flight if the ball was thrown.
TEST(UICatchController, TheControlsMakeWayWhileTheBallIsHeldAndFlies) {
    ScreenFixture f;
    f.open();
    auto* ball = f.hud->CatchScene->GetComponentInChildren<DropPokemonBall>(true);
    engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(ball->transform()->position());
    ball->Press({p.x, p.y});
    EXPECT_FALSE(f.active(f.screen->CommonPanel));
    ball->Release({p.x, p.y});  // no drag: no throw
    EXPECT_TRUE(f.active(f.screen->CommonPanel));
    ball->Press({p.x, p.y});
    // Ten frames between press and release give the second gesture a duration, so it counts as a
    // throw with a finite speed.
    f.step(10);
    ball->Release({p.x + 300, p.y + 200});  // well to the side: a miss
    EXPECT_TRUE(ball->inFlight());
    EXPECT_FALSE(f.active(f.screen->CommonPanel));
    // The tenth of a second on top carries the clock past the end of the miss instead of stopping
    // right on it.
    f.stepSeconds(DropPokemonBall::kMissSeconds + 0.1);
    EXPECT_TRUE(f.active(f.screen->CommonPanel));
    // Compared with the stock as it now stands, so the label has to follow whatever the throw took
    // from it.
    EXPECT_EQ(f.screen->BoneCount->text, std::to_string(f.gdm().getUser().User_pokemonball.get()));
}

}  // namespace
