// The animal's detail panel: power-up against the stock and the cost table, feeding, the record
// a feed changes right after a capture, release across a restart, the power-up button on each
// fill, and the way back to the map after a capture.
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/ambience/sound_manager.h"
#include "game/catch/catch_range.h"
#include "game/catch/catch_record.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"
#include "game/scenes/pokemon_info_panel.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;
using testing_support::GameDataFixture;

namespace {

class RecordingHud : public MapHud {
public:
    std::vector<bool> exits;
    std::vector<std::string> notices;
    void EnterCatch(engine::GameObject*) override {}
    void ExitCatch(bool IsCatchAnimal) override { exits.push_back(IsCatchAnimal); }
    void showTryLater(const std::string& content) override { notices.push_back(content); }
    void showNoMorePokemonBall() override {}
    void showNoMoreCloseCandy() override { notices.push_back("no candy"); }
    void showItsFull() override { notices.push_back("full"); }
    void addPokemonBallItem(const std::string&) override {}
    void addItemCloseCandy(const std::string&) override {}
    void VideoRewardEnd() override {}
};

// Reads a null text as an empty one, so a field that was cleared and a field that was never set
// compare the same.
std::string text(const kits::Text& t) { return t ? *t : std::string(); }

struct PanelFixture {
    GameDataFixture data;
    RecordingHud* hud = nullptr;
    engine::GameObject* panelObj = nullptr;
    UIPokemonInfoPanelController* panel = nullptr;

    PanelFixture() {
        content::RegisterContent();
        engine::Random::InitState(7);
        rebuild();
    }
    // The display and the panel, as a new run of the game builds them.
    void rebuild() {
        auto* h = engine::GameObject::Create("MapUIRoot");
        h->setTag("MapUIRoot");
        hud = h->AddComponent<RecordingHud>();
        auto* ui = engine::UI::CreateRoot("PanelUI");
        panelObj = BuildPokemonInfoPanel(ui->transform());
        panel = panelObj->GetComponent<UIPokemonInfoPanelController>();
        data.scene().step();
    }
    // A sound manager, so the panel's cries are heard (and recorded).
    void sound() {
        auto* o = engine::GameObject::Create("SoundManager");
        auto* sm = o->AddComponent<SoundManager>();
        auto* source = engine::GameObject::Create("UIEffects", o->transform())->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        sm->UIEFXSource = source;
        data.scene().step();
    }
    GameDataManager& gdm() { return data.gdm(); }
    GDEUserData& user() { return gdm().getUser(); }
    void stock(int catalyst, int candy) {
        user().User_catalyst = catalyst;
        user().User_close_candy = candy;
    }
    // A caught animal of template `id` at `level`, written into the collection as a capture does.
    std::shared_ptr<PokemonInfo> caught(int id, int level, int hp, int close) {
        GDEPokemonPowerUpData costs = gdm().getPokemonPowerUpData(level);
        auto a = std::make_shared<PokemonInfo>(id, "Cat" + std::to_string(id), 0, hp, close, "Fluffy", 3.5f, 0.3f,
                                               PokemonInfo::CountCP(level, hp), costs.catalyst_required.get(),
                                               costs.beans_required.get(), 1, "", level, "uid-" + std::to_string(id));
        SaveCaughtAnimal(*a);
        return a;
    }
    void open(const std::shared_ptr<PokemonInfo>& a) {
        panelObj->SetActive(true);
        panel->InitPokemonInfoUI(a);
        data.scene().step();
    }
    GDEpokemonDataData record(int id) { return GDEpokemonDataData(GameDataManager::getItemKey(id)); }
};

struct PowerUpCase {
    int level, catalyst, candy;
    const char* refusal;  // null: the power-up goes through
};

TEST(PokemonInfoPanel, PowerUpAgainstStockAndCostTable) {
    const PowerUpCase cases[] = {
        {4, 199, 10, "Power up needs 200 catalyst; you have 199."},
        {4, 200, 0, "Power up needs 1 candy; you have 0."},
        {60, 99999, 99, "It is at the top level."},
        {4, 200, 1, nullptr},
        {59, 3000, 6, nullptr},
    };
    for (const PowerUpCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " catalyst " + std::to_string(c.catalyst));
        PanelFixture f;
        const int hp = 12 * c.level;
        auto a = f.caught(5, c.level, hp, hp);
        f.stock(c.catalyst, c.candy);
        f.open(a);
        const int oldCatalyst = a->Catalyst(), oldBeans = a->Beans();
        f.panel->PowerUp();
        if (c.refusal) {
            EXPECT_FALSE(f.panel->powerUpButton->interactable);
            EXPECT_EQ(f.panel->powerUpNote->text, c.refusal) << "the disabled button says why";
            ASSERT_EQ(f.hud->notices.size(), 1u);
            EXPECT_EQ(f.hud->notices[0], c.refusal);
            EXPECT_FALSE(f.panel->ConfirmPowerUp->activeSelf());
            f.panel->confirmPowerUp();  // a confirmation reached anyway changes nothing
            GDEpokemonDataData r = f.record(5);
            EXPECT_EQ(r.Level.get(), c.level);
            EXPECT_EQ(r.HP.get(), hp);
            EXPECT_EQ(f.user().User_catalyst.get(), c.catalyst);
            EXPECT_EQ(f.user().User_close_candy.get(), c.candy);
            continue;
        }
        EXPECT_TRUE(f.panel->powerUpButton->interactable);
        EXPECT_EQ(f.panel->powerUpNote->text, "");
        EXPECT_TRUE(f.hud->notices.empty());
        EXPECT_TRUE(f.panel->ConfirmPowerUp->activeSelf());
        f.panel->confirmPowerUp();
        EXPECT_FALSE(f.panel->ConfirmPowerUp->activeSelf());
        GDEpokemonDataData r = f.record(5);
        GDEPokemonPowerUpData next = f.gdm().getPokemonPowerUpData(c.level + 1);
        EXPECT_EQ(r.Level.get(), c.level + 1);
        EXPECT_GE(r.HP.get() - hp, 1);
        EXPECT_LE(r.HP.get() - hp, 3);
        EXPECT_EQ(r.CP.get(), PokemonInfo::CountCP(c.level + 1, r.HP.get()));
        EXPECT_EQ(r.catalyst.get(), next.catalyst_required.get());
        EXPECT_EQ(r.beans.get(), next.beans_required.get());
        EXPECT_EQ(f.user().User_catalyst.get(), c.catalyst - oldCatalyst);
        EXPECT_EQ(f.user().User_close_candy.get(), c.candy - oldBeans);
        EXPECT_EQ(f.panel->catalyst->text, std::to_string(next.catalyst_required.get()));
        EXPECT_EQ(f.panel->totalHP->text, std::to_string(r.HP.get()));
        EXPECT_EQ(f.user().User_evolve.get(), 20);  // the stored second stock is left as it is
    }
}

struct FeedCase {
    int close, hp, candy;
    int closeAfter, candyAfter;
    const char* notice;  // the display's refusal, or null
};

// Each refusal answers with the collection's own notices: no candy left, energy already full.
TEST(PokemonInfoPanel, FeedingTable) {
    const FeedCase cases[] = {
        {90, 100, 5, 100, 4, nullptr},  // capped at the maximum
        {50, 100, 2, 70, 1, nullptr},
        {100, 100, 5, 100, 5, "full"},  // full: nothing spent
        {50, 100, 1, 50, 1, "no candy"},  // one candy is not enough
        {100, 100, 1, 100, 1, "no candy"},
    };
    for (const FeedCase& c : cases) {
        SCOPED_TRACE("close " + std::to_string(c.close) + " candy " + std::to_string(c.candy));
        PanelFixture f;
        auto a = f.caught(3, 8, c.hp, c.close);
        f.stock(0, c.candy);
        f.open(a);
        f.panel->restoreEnergy();
        EXPECT_EQ(f.record(3).close.get(), c.closeAfter);
        EXPECT_EQ(f.user().User_close_candy.get(), c.candyAfter);
        EXPECT_EQ(f.panel->currentHP->text, std::to_string(c.closeAfter));
        EXPECT_EQ(f.panel->user_beans->text, std::to_string(c.candyAfter));
        EXPECT_FLOAT_EQ(f.panel->HPProgress->value(), static_cast<float>(c.closeAfter) / static_cast<float>(c.hp));
        ASSERT_EQ(f.hud->notices.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(f.hud->notices[0], c.notice);
        }
    }
}

TEST(PokemonInfoPanel, FeedRightAfterCaptureFeedsTheAnimalShown) {
    PanelFixture f;
    f.stock(0, 10);
    f.caught(2, 5, 60, 30);
    f.panel->InitPokemonInfoUI(f.record(2));  // seen in the collection first
    auto fresh = f.caught(7, 5, 60, 30);
    f.open(fresh);  // then the catch screen shows the new capture
    f.panel->restoreEnergy();
    EXPECT_EQ(f.record(7).close.get(), 50);
    EXPECT_EQ(f.record(2).close.get(), 30);
    EXPECT_EQ(f.user().User_close_candy.get(), 9);

}

// A second capture of a caught template keeps only the first animal, refilled: the panel shows
// that animal with its catch date, and its buttons act on it and say why when they cannot.
TEST(PokemonInfoPanel, RepeatCaptureShowsTheCollectionsAnimal) {
    PanelFixture f;
    f.stock(0, 10);
    auto first = f.caught(7, 5, 60, 30);
    const std::string caughtOn = first->CatchDate();
    ASSERT_FALSE(caughtOn.empty());
    auto twin = std::make_shared<PokemonInfo>(7, "Cat7", 1, 80, 10, "Shy", 3, 0.3f, 40, 200, 1, 1, "", 9, "uid-other");
    SaveCaughtAnimal(*twin);
    EXPECT_TRUE(twin->CatchDate().empty());
    f.open(twin);
    EXPECT_EQ(f.panel->CatchDate->text, caughtOn);
    EXPECT_EQ(f.panel->mPokemonInfo->UniqueID(), "uid-7");
    EXPECT_EQ(f.panel->currentHP->text, "60");
    EXPECT_EQ(f.panel->totalHP->text, "60");
    EXPECT_TRUE(f.panel->BackButton->activeSelf()) << "still the way back to the map";
    f.panel->restoreEnergy();
    EXPECT_EQ(f.hud->notices, std::vector<std::string>{"full"});
    EXPECT_EQ(f.user().User_close_candy.get(), 10);
    EXPECT_FALSE(f.panel->powerUpButton->interactable);
    EXPECT_EQ(f.panel->powerUpNote->text, "Power up needs " + std::to_string(first->Catalyst()) + " catalyst; you have 0.");
    f.panel->PowerUp();
    EXPECT_EQ(f.hud->notices.back(), f.panel->powerUpNote->text);
}

// Every change the panel makes is saved at once: a run killed right after keeps it. A power-up
// raises the maximum energy by 1, 2 or 3, drawn anew each time.
TEST(PokemonInfoPanel, FeedAndPowerUpOutliveAKillAndTheRiseIsDrawn) {
    PanelFixture f;
    f.caught(4, 2, 40, 10);
    std::set<int> rises;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        f.stock(5000, 50);
        f.panelObj->SetActive(true);
        f.panel->InitPokemonInfoUI(f.record(4));
        const int hp = f.record(4).HP.get(), close = f.record(4).close.get();
        if (i % 4 == 0) {
            f.panel->restoreEnergy();
            f.data.Kill(1);
            (void)f.gdm();  // opens the store of the new run
            EXPECT_EQ(f.record(4).close.get(), std::min(close + 20, hp));
            EXPECT_EQ(f.gdm().getUser().User_close_candy.get(), 49);
        } else {
            engine::Random::InitState(static_cast<uint32_t>(7919 * i));  // each run starts from the same seed
            f.panel->PowerUp();
            f.panel->confirmPowerUp();
            f.data.Kill(1);
            (void)f.gdm();
            const int rise = f.record(4).HP.get() - hp;
            EXPECT_GE(rise, 1);
            EXPECT_LE(rise, 3);
            rises.insert(rise);
            EXPECT_LT(f.gdm().getUser().User_catalyst.get(), 5000);
        }
        f.rebuild();
    }
    EXPECT_EQ(rises, (std::set<int>{1, 2, 3}));
}

// Template i cries with its breed's clip, i / 3; past the end of a short list, the last clip.
TEST(PokemonInfoPanel, EachTemplateCriesWithItsBreed) {
    PanelFixture f;
    f.sound();
    for (size_t clips : {7u, 6u}) {
        f.panel->CatAudio.clear();
        for (size_t b = 0; b < clips; ++b)
            f.panel->CatAudio.push_back(engine::AudioClip::Create("cry" + std::to_string(b), std::vector<float>(80, 0.1f), 1, 8000));
        for (int id = 0; id < 21; ++id) {
            SCOPED_TRACE(std::to_string(clips) + " clips, template " + std::to_string(id));
            f.open(std::make_shared<PokemonInfo>(id, 1));
            std::string last;
            for (auto& e : engine::AudioSystem::record())
                if (e.action == "oneshot") last = e.clip;
            EXPECT_EQ(last, "cry" + std::to_string(std::min<size_t>(static_cast<size_t>(id / 3), clips - 1)));
        }
    }
}

// Release takes two steps, like the power-up: RemovePokemon asks, and the answer decides. Both
// answers are tried on the same animal, the refusal first, since after a yes there is nothing left
// to keep.
TEST(PokemonInfoPanel, ReleaseIsGoneAfterARestart) {
    PanelFixture f;
    auto a = f.caught(9, 3, 36, 36);
    // Names this animal as the one the user takes along, so the release has a reference to clear
    // besides the record itself.
    f.user().UserTakePokemon = kits::Text{a->UniqueID()};
    f.panel->InitPokemonInfoUI(f.record(9));
    f.panel->RemovePokemon();
    EXPECT_TRUE(f.panel->ConfirmFreed->activeSelf());
    f.panel->noConfirmFreed();
    EXPECT_EQ(text(f.record(9).CatchTime.get()), a->CatchDate());  // said no: still there

    f.panel->RemovePokemon();
    f.panel->yesConfirmFreed();
    EXPECT_FALSE(f.panelObj->activeSelf());
    EXPECT_TRUE(f.panel->pokemonObj.get() == nullptr);
    // The restart makes the checks below read saved data. A release that changed only memory would
    // bring the animal back here.
    f.data.Restart(60);
    GDEpokemonDataData r = f.record(9);
    EXPECT_TRUE(text(r.CatchTime.get()).empty());
    EXPECT_TRUE(text(r.UID.get()).empty());
    EXPECT_TRUE(text(f.gdm().getUser().UserTakePokemon.get()).empty());
    EXPECT_EQ(f.record(8).id.get(), 8);  // the neighbours keep their items
}

// The same two animals are shown in turn with one stock, so a button that was switched off and not
// set again would fail on the second fill. In the end the stock grows and the animal that was too
// dear becomes affordable at its next fill.
TEST(PokemonInfoPanel, PowerUpButtonIsEvaluatedOnEveryFill) {
    PanelFixture f;
    auto rich = f.caught(1, 2, 24, 24);
    auto dear = f.caught(16, 30, 360, 360);
    f.stock(200, 3);
    f.open(dear);
    EXPECT_FALSE(f.panel->powerUpButton->interactable);
    f.open(rich);
    EXPECT_TRUE(f.panel->powerUpButton->interactable);
    f.open(dear);
    EXPECT_FALSE(f.panel->powerUpButton->interactable);
    f.stock(5000, 10);
    f.open(dear);
    EXPECT_TRUE(f.panel->powerUpButton->interactable);
}

// A model with the two poses' triggers (the shipped cats carry no animator of their own).
void registerSleepyCat() {
    // Registered templates outlive a single test, so the guard keeps a second call from
    // registering the same name again.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Resources::RegisterTemplate("Test/SleepyCat", [](engine::GameObject& o) {
        // The animator sits on a child and not on the model's root, so the panel has to search
        // below the root to find it.
        auto* body = engine::GameObject::Create("Body", o.transform());
        auto controller = std::make_shared<engine::AnimatorController>("Sleepy");
        controller->AddTrigger("toSleep").AddTrigger("toIdle");
        controller->AddState("Idle");
        body->AddComponent<engine::Animator>()->SetController(controller);
    });
}

// The limit is half of the maximum and belongs to sleep: with 100 HP, 50 is asleep and 51 is idle.
// An animal with no energy at all sleeps too.
TEST(PokemonInfoPanel, HalfEnergySleepsOneMoreIsIdle) {
    registerSleepyCat();
    struct Case {
        int close;
        bool asleep;
    };
    for (Case c : {Case{50, true}, Case{51, false}, Case{0, true}}) {
        SCOPED_TRACE(c.close);
        PanelFixture f;
        // Swapped in before the fill, because the panel picks the model by template number when it
        // is filled.
        f.panel->pokemons[6] = "Test/SleepyCat";
        f.panelObj->SetActive(true);
        f.panel->InitPokemonInfoUI(f.caught(6, 8, 100, c.close));
        ASSERT_TRUE(f.panel->animator.get() != nullptr);
        // The controller has no transitions, so nothing uses up a trigger once it is set, and it
        // can still be read here. Just one of the two may be set.
        EXPECT_EQ(f.panel->animator->GetBool("toSleep"), c.asleep);
        EXPECT_EQ(f.panel->animator->GetBool("toIdle"), !c.asleep);
        const float yaw = f.panel->pokemonObj->transform()->localEulerAngles().y;
        // Folds the angle into 0 to 360 before comparing, since a turn of -40 and one of 320 are
        // the same pose: -40 + 360 = 320, and 320 + 360 = 680, which leaves 320.
        EXPECT_NEAR(std::fmod(yaw + 360.f, 360.f), c.asleep ? 320.f : 0.f, 0.01f);
    }
}

TEST(PokemonInfoPanel, BackToMapAfterCaptureLeavesTheEncounter) {
    PanelFixture f;
    auto* ringObj = engine::GameObject::Create("Ring");
    ringObj->setTag(CatchRange::kTag);  // the panel finds the encounter's ring by its tag
    auto* ring = ringObj->AddComponent<CatchRange>();
    // This frame lets the ring place its animal, so there is a model for the way back to remove.
    f.data.scene().step();
    ASSERT_TRUE(ring->Animals.get() != nullptr);
    auto a = f.caught(20, 4, 48, 10);
    // Filled from a record, the panel offers the close button. The same panel filled from the
    // animal object, further down, offers the way back to the map in its place.
    f.panel->InitPokemonInfoUI(f.record(20));
    EXPECT_TRUE(f.panel->CloseButton->activeSelf());
    EXPECT_FALSE(f.panel->BackButton->activeSelf());
    f.open(a);
    EXPECT_FALSE(f.panel->CloseButton->activeSelf());
    EXPECT_TRUE(f.panel->BackButton->activeSelf());
    ASSERT_TRUE(f.panel->pokemonObj.get() != nullptr);
    EXPECT_EQ(f.panel->PokemonSpawnPos->childCount(), 1);
    EXPECT_TRUE(f.panel->ModelStage->activeSelf());
    f.panel->BackToMapScene();
    // The removed models are gone from the scene after this frame, so the child count and the
    // ring's reference are read behind it.
    f.data.scene().step();
    // Comparing the whole list checks two things at once: the encounter was left exactly once, and
    // it was reported as a capture.
    EXPECT_EQ(f.hud->exits, std::vector<bool>{true});
    EXPECT_TRUE(ring->Animals.get() == nullptr);
    EXPECT_FALSE(f.panelObj->activeSelf());
    EXPECT_FALSE(f.panel->ModelStage->activeSelf());
    EXPECT_EQ(f.panel->PokemonSpawnPos->childCount(), 0);
}

}  // namespace

namespace {
// The picture's camera zooms by pinch (the map keeps its own orbit camera): spread fingers bring
// it down, pinched ones raise it, always looking at the model and within the stage's heights.
TEST(PokemonInfoPanel, PinchMovesThePictureCameraAndItKeepsLookingAtTheModel) {
    PanelFixture f;
    f.open(f.caught(3, 2, 30, 10));
    auto* cam = f.panel->ModelStage->transform()->Find("PokemonInfoCamera");
    ASSERT_NE(cam, nullptr);
    // The stage stands at its own origin in the world, so camera heights are measured from that
    // floor and can be held against the stage's constants.
    const float floor = game::PokemonInfoStage::kOrigin.y;
    auto heightAbove = [&] { return cam->position().y - floor; };
    // Plays one whole gesture with both fingers at equal distances from x = 270. The touches go
    // down in a frame of their own, so the next frame's move is the only change in distance. The
    // two frames after the release end the gesture before the next one starts.
    auto pinch = [&](float from, float to) {
        using T = engine::InputEvent::Type;
        engine::Input::Enqueue({T::TouchDown, 0, {270 - from / 2, 480}});
        engine::Input::Enqueue({T::TouchDown, 1, {270 + from / 2, 480}});
        f.data.scene().step();
        engine::Input::Enqueue({T::TouchMove, 0, {270 - to / 2, 480}});
        engine::Input::Enqueue({T::TouchMove, 1, {270 + to / 2, 480}});
        f.data.scene().step();
        engine::Input::Enqueue({T::TouchUp, 0, {270 - to / 2, 480}});
        engine::Input::Enqueue({T::TouchUp, 1, {270 + to / 2, 480}});
        f.data.scene().step(2);
    };
    EXPECT_NEAR(heightAbove(), game::PokemonInfoStage::kCameraHeight, 1e-3);
    pinch(300, 100);  // fingers together by 200 px: up by 0.8 m
    EXPECT_NEAR(heightAbove(), game::PokemonInfoStage::kCameraHeight + 0.8f, 2e-3);
    const engine::Vector3 model = f.panel->PokemonSpawnPos->position() +
                                  engine::Vector3{0, game::PokemonInfoStage::kLookHeight, 0};
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.9999 the view is less than one degree off the model.
    EXPECT_GT(glm::dot(cam->forward(), glm::normalize(model - cam->position())), 0.9999f);
    // At 0.8 m for 200 px, these 400 px ask for 1.6 m down, and the lower limit cuts that short.
    pinch(100, 500);  // spread far: stops at the lowest height
    EXPECT_NEAR(heightAbove(), game::PokemonInfoStage::kLowestCamera, 2e-3);
    // Starts from the lowest height and asks for 2 m up, enough to run into the upper limit. The
    // fingers end on the same point, so a distance of zero is covered as well.
    pinch(500, 0);
    EXPECT_NEAR(heightAbove(), game::PokemonInfoStage::kHighestCamera, 2e-3);
}
}  // namespace
