/*
 * Taps on the map as a player would and checks what the map input makes of it. A tap is a screen
 * point computed from a world position through the active camera; its outcome is read from a
 * recording display, the game data, the two cameras or the ground marker. World builds the scene,
 * Fixture adds stepped game data, and CloseUp goes on to open a supply point's view. Input is only
 * queued, and reach is worked out while frames run, so events and moves of the avatar need steps
 * before their effect can be checked. The reward box tests run World on the advert fixture's clock
 * instead.
 */
#include "game/map/player_controller.h"

#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui.h"
#include "game/content/content.h"
#include "game/hud/ui_map_controller.h"
#include "game/map/map_animal_templates.h"
#include "game/map/map_hud.h"
#include "game/map/marker_timer.h"
#include "game/map/reward_box.h"
#include "game/map/rotate_marker.h"
#include "game/map/simple_animal.h"
#include "game/map/supply_camera_controller.h"
#include "game/map/supply_destroy.h"
#include "game/map/supply_point.h"
#include "game/map/touch_range.h"
#include "game/scenes/map_scene_location.h"
#include "kits/analytics/analytics.h"
#include "support/game_data_fixture.h"
#include "tests/game/ads/ads_manager_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using game::GameDataManager;
using game::MapHud;
using game::PlayerController;
using game::TouchRange;

// The display as the map input sees it: each call it receives, in order.
class CallRecordingHud : public MapHud {
public:
    // Amounts are added to the entry and notices are stored as their own text, so comparing the
    // list checks which calls came, in what order and with what content.
    std::vector<std::string> calls;
    GameObject* catchAnimal = nullptr;
    // Records the call and the animal but leaves IsCatch and CurrentMapState alone. A test that
    // wants the map blocked by an open encounter has to set those itself.
    void EnterCatch(GameObject* animal) override {
        catchAnimal = animal;
        calls.push_back("EnterCatch");
    }
    void ExitCatch(bool) override { calls.push_back("ExitCatch"); }
    void showTryLater(const std::string& content) override { calls.push_back(content); }
    void showNoMorePokemonBall() override { calls.push_back("no balls"); }
    void showNoMoreCloseCandy() override { calls.push_back("no candy"); }
    void showItsFull() override { calls.push_back("full"); }
    void addPokemonBallItem(const std::string& n) override { calls.push_back("balls " + n); }
    void addItemCloseCandy(const std::string& n) override { calls.push_back("candy " + n); }
    void VideoRewardEnd() override { calls.push_back("VideoRewardEnd"); }
};

constexpr float kMapScale = 8;
// Where the avatar stands relative to a target at the scene origin: 12 units away counts as in
// reach, 400 does not.
const Vector3 kInReach{12, 0, 0}, kOutOfReach{400, 0, 0};

// The map input's world in the active scene: a main camera over the origin, the close-up
// camera, the avatar figure with its collider, the display, and the ground.
struct World {
    GameObject* mainCam = nullptr;
    GameObject* supplyCam = nullptr;
    GameObject* avatar = nullptr;
    PlayerController* input = nullptr;
    // Exactly one of hud and display is set, depending on the constructor's argument; the other
    // stays null.
    CallRecordingHud* hud = nullptr;
    game::UIMapController* display = nullptr;  // the real display, when asked for
    engine::ParticleSystem* marker = nullptr;

    // Registers content and animal templates first, since cats are later instantiated from them.
    // The supply camera starts inactive, so the main camera serves taps until a point is opened.
    explicit World(bool realDisplay = false) {
        game::content::RegisterContent();
        game::RegisterMapAnimalTemplates();
        mainCam = GameObject::Create("Main Camera");
        mainCam->setTag("MainCamera");
        mainCam->AddComponent<engine::Camera>()->farClipPlane = 2000;
        mainCam->transform()->setPosition({0, 60, -150});
        mainCam->transform()->LookAt(Vector3{0, 0, 0});
        supplyCam = GameObject::Create("SupplyCam");
        supplyCam->AddComponent<engine::Camera>();
        supplyCam->AddComponent<game::SupplyCameraController>()->setEnabled(false);
        supplyCam->SetActive(false);

        auto* ui = GameObject::Create("MapUIRoot");
        ui->setTag("MapUIRoot");
        if (realDisplay) {
            display = ui->AddComponent<game::UIMapController>();
            auto* root = engine::UI::CreateRoot("MapHudUI")->transform();
            // The real display gets just the two widgets its refusal notice is written to.
            display->tryLaterObj = engine::UI::CreateObject("TryLater", root, {300, 60});
            display->alertLabel = engine::UI::Create<engine::Label>("Text", display->tryLaterObj->transform(), {300, 60});
        } else {
            hud = ui->AddComponent<CallRecordingHud>();
        }

        auto* land = GameObject::Create("Land");
        land->setTag("Land");
        land->transform()->localScale = {300, 1, 300};
        game::AddLandCollider(land);
        auto* fx = GameObject::Create("ClickParticle");
        fx->transform()->setPosition({0, 0.5f, 0});
        marker = fx->AddComponent<engine::ParticleSystem>();
        // Not looping and stopped at the start, so a marker that is playing later must have been
        // started by a tap.
        marker->main.loop = false;
        marker->Stop();

        avatar = GameObject::Create("Figure");
        avatar->setTag("Player");
        auto* capsule = avatar->AddComponent<engine::CapsuleCollider>();
        capsule->radius = 1.5f;
        capsule->height = 4;
        // With a height of 4, a centre at 2 puts the capsule's foot on the ground and its top at
        // 4.
        capsule->center = {0, 2, 0};
        auto* body = avatar->AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity, so physics does not move the figure and it stays where a
        // test puts it.
        body->isKinematic = true;
        body->useGravity = false;
        // Starts far away, so nothing near the origin is in reach until a test calls standAt.
        avatar->transform()->setPosition(kOutOfReach);
        input = avatar->AddComponent<PlayerController>();
        input->MainCam = mainCam;
        input->SupplyCam = supplyCam;
        input->clickParticle = marker;
    }
    void standAt(Vector3 p) { avatar->transform()->setPosition(p); }
    // Follows the switch between the views, so the same tap helpers work on the map and inside the
    // close-up. It is asked again for each conversion because a tap may change the active camera.
    engine::Camera* cam() const {
        return (mainCam->activeSelf() ? mainCam : supplyCam)->GetComponent<engine::Camera>();
    }
    Vector2 screenOf(Vector3 world) const {
        Vector3 p = cam()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

struct Fixture {
    // Has to be declared before the world: members are built in this order and destroyed in
    // reverse, so the scene exists before World fills it.
    testing_support::GameDataFixture data;
    World w;
    explicit Fixture(bool realDisplay = false) : w(realDisplay) {}
    void step(int frames = 1) { data.scene().step(frames); }
    GameDataManager& gdm() { return data.gdm(); }
};

// Moves the pointer to the spot before the button goes down, so the press is not taken at the old
// position. Nothing happens until the caller steps a frame.
void press(Vector2 at) {
    Input::Enqueue({InputEvent::Type::MouseMove, 0, at});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, at});
}
// Press and release fall on separate frames, so the input sees the button held for one frame and
// then let go. F can be any type with a step() method.
template <typename F>
void tapAt(F& f, Vector2 at) {
    press(at);
    f.step();
    Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
    f.step();
}
// Aims at the object's position at this moment, so a moved target needs no extra care. Besides
// step(), F must offer the world as w.
template <typename F>
void tapObject(F& f, GameObject* o) {
    tapAt(f, f.w.screenOf(o->transform()->position()));
}

GameObject* supplyPoint() {
    auto* place = GameObject::Create("Place");
    GameObject* p = game::CreateSupplyPoint({"node/7", "Town Hall", "amenity=townhall", {}}, place->transform(), kMapScale);
    // The point is enlarged by the same scale it was created with.
    p->transform()->localScale = Vector3{kMapScale};
    return p;
}

// A tile's cat, keyed by its tile as the tile animals are.
GameObject* tileCat(GameDataManager& gdm) {
    auto* tile = GameObject::Create("tile_17_1_2");
    auto info = std::make_shared<game::PokemonInfo>(3, 1);
    // The record and the cat's TouchRange share one info object, and the tile's name is the key
    // that Bind receives as well. A caught cat can therefore be traced back to this entry, whose
    // marker type the tests watch.
    gdm.pokemon["tile_17_1_2"] = game::SimpleAnimalDate{3, "tile_17_1_2", game::MarkerType::POKEMON, {0, 0, 0}, info};
    GameObject* cat = engine::Instantiate(game::MapAnimalPath(3), {0, 0, 0}, {1, 0, 0, 0}, tile->transform());
    cat->GetComponent<TouchRange>()->pokemonInfo = info;
    cat->AddComponent<game::SimpleAnimal>()->Bind(&gdm, "tile_17_1_2", false);
    return cat;
}

// Gives the whole current file, or empty text when it cannot be opened, in which case a search for
// an event simply finds nothing.
std::string analyticsText() {
    std::ifstream in(kits::analytics::Analytics::CurrentFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts the separator before each entry but the first, so two calls give "a | b" and no calls give
// an empty text.
std::string joined(const std::vector<std::string>& calls) {
    std::string out;
    for (auto& c : calls) out += (out.empty() ? "" : " | ") + c;
    return out;
}

enum class Target { Supply, Cat, RewardBox };
// Conditions under which the map must ignore a tap on a target in reach. Lure is a flag in the
// game data; the other two are set on the display.
enum class Gate { None, Lure, Catch, PanelShown };

TEST(PlayerControllerTap, DecidesByTargetReachStateAndBalls) {
    struct Case {
        const char* what;
        Target target;
        bool inReach;
        bool coolingDown;
        int balls;
        Gate gate;
        std::string expected;  // the display's calls, or "close-up" when the view opened
    };
    // The refusals' words, as the player reads them.
    const std::string tooFar = "Distance is too far. Be Closer of it", later = "Try it later.";
    // The order of the checks shows in the mixed rows: a point that is both far and cooling down
    // is refused for its distance, not its cool-down. Balls matter for a cat in reach only, and a
    // gate silences the tap without any notice.
    const Case cases[] = {
        {"point far, ready", Target::Supply, false, false, 5, Gate::None, tooFar},
        {"point far, cooling", Target::Supply, false, true, 5, Gate::None, tooFar},
        {"point near, cooling", Target::Supply, true, true, 5, Gate::None, later},
        {"point near, ready", Target::Supply, true, false, 5, Gate::None, "close-up"},
        {"point near, ready, lure", Target::Supply, true, false, 5, Gate::Lure, ""},
        {"cat far", Target::Cat, false, false, 5, Gate::None, tooFar},
        {"cat near, no balls", Target::Cat, true, false, 0, Gate::None, "no balls"},
        {"cat near", Target::Cat, true, false, 5, Gate::None, "EnterCatch"},
        {"cat near, lure", Target::Cat, true, false, 5, Gate::Lure, ""},
        {"cat near, catch open", Target::Cat, true, false, 5, Gate::Catch, ""},
        {"cat near, panel shown", Target::Cat, true, false, 5, Gate::PanelShown, ""},
        {"box far", Target::RewardBox, false, false, 5, Gate::None, tooFar},
        {"box near, no ad manager", Target::RewardBox, true, false, 5, Gate::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, so that no calls, records or cool-downs carry over.
        Fixture f;
        f.gdm().getUser().User_pokemonball = c.balls;
        GameObject* target = c.target == Target::Supply ? supplyPoint()
                             : c.target == Target::Cat  ? tileCat(f.gdm())
                                                        : game::CreateRewardBox({0, 0, 0}, nullptr);
        // Starts the cool-down directly, without opening and spinning the point first.
        if (c.coolingDown) target->GetComponent<game::MarkerTimer>()->clickMarkMakeInactive("node/7");
        f.w.standAt(c.inReach ? kInReach : kOutOfReach);
        // Reach is not updated by moving the avatar alone; a few frames have to run. The assertion
        // after it makes sure the row really tests the reach it names.
        f.step(3);
        ASSERT_EQ(target->GetComponent<TouchRange>()->clickAble, c.inReach);
        f.gdm().IsUseLure = c.gate == Gate::Lure;
        f.w.hud->IsCatch = c.gate == Gate::Catch;
        if (c.gate == Gate::PanelShown) f.w.hud->CurrentMapState = MapHud::MapState::OnPanelShow;

        tapObject(f, target);

        const bool opened = f.w.supplyCam->activeSelf();
        // An opened view replaces the recorded calls in the comparison, so a row expects either
        // "close-up" or the calls.
        EXPECT_EQ(opened ? std::string("close-up") : joined(f.w.hud->calls), c.expected);
        const auto record = f.gdm().pokemon.find("tile_17_1_2");
        if (c.target == Target::Cat) {
            ASSERT_NE(record, f.gdm().pokemon.end());
            const bool caught = c.expected == "EnterCatch";
            // Only the accepted tap takes the cat off the map's records, hands its info to the
            // catch and logs the event. After a refused tap the record must still be marked
            // POKEMON.
            EXPECT_EQ(record->second.markerType, caught ? game::MarkerType::NONE : game::MarkerType::POKEMON);
            EXPECT_EQ(f.w.hud->catchAnimal, caught ? target : nullptr);
            EXPECT_EQ(f.gdm().CurrentCatchPokemonInfo != nullptr, caught);
            EXPECT_EQ(analyticsText().find("Click Pokemon") != std::string::npos, caught);
        }
        if (c.expected == "close-up") {
            // Opening swaps the cameras, holds the avatar still and lets the point be spun;
            // closing has to undo all three.
            EXPECT_FALSE(f.w.mainCam->activeSelf());
            EXPECT_TRUE(f.gdm().isCharacterStop);
            EXPECT_TRUE(target->GetComponent<game::RotateMarker>()->canRotate);
            EXPECT_NE(analyticsText().find("Click Markers"), std::string::npos);
        }
    }
}

TEST(PlayerControllerTap, TheMapDisplayTakesItsNoticeAndTheCatchAndThenHoldsTheMap) {
    Fixture f(true);
    game::UIMapController* display = f.w.display;
    f.step();
    EXPECT_EQ(display->playercontrol.get(), f.w.input) << "the map input writes itself into the display";
    GameObject* point = supplyPoint();
    GameObject* cat = tileCat(f.gdm());
    // Sets the cat 60 units from the point. The avatar, 12 units beside the cat, is then about 61
    // units from the point, so one tap is refused and the other accepted without moving it.
    cat->transform()->setPosition({0, 0, -60});
    f.w.standAt(Vector3{0, 0, -60} + kInReach);
    f.step(3);
    tapObject(f, point);
    EXPECT_EQ(display->alertLabel->text, "Distance is too far. Be Closer of it");

    tapObject(f, cat);
    EXPECT_TRUE(display->IsCatch);
    EXPECT_EQ(display->CurrentMapState, MapHud::MapState::OnCatch);
    EXPECT_EQ(display->CatchAnimal.get(), cat);
    EXPECT_EQ(f.gdm().pokemon["tile_17_1_2"].markerType, game::MarkerType::NONE);

    // While the encounter is open the map ignores taps.
    display->alertLabel->text = "";
    // The same tap brought up the notice before, so a label that stays blank shows that the open
    // encounter held the map.
    tapObject(f, point);
    EXPECT_EQ(display->alertLabel->text, "");
    // Leaving the encounter frees the map again, which the repeated tap shows by bringing the
    // notice back.
    display->ExitCatch(false);
    tapObject(f, point);
    EXPECT_EQ(display->alertLabel->text, "Distance is too far. Be Closer of it");
}

TEST(PlayerControllerTap, AWidgetOverTheTapKeepsItFromTheMap) {
    Fixture f;
    f.gdm().getUser().User_pokemonball = 5;
    GameObject* cat = tileCat(f.gdm());
    f.w.standAt(kInReach);
    f.step(3);
    // Computed once and used for both taps, so the widget is the one thing that differs between
    // them.
    const Vector2 at = f.w.screenOf(cat->transform()->position());
    auto* root = engine::UI::CreateRoot("HudForTest")->transform();
    auto* panel = engine::UI::Create<engine::Panel>("Cover", root, {4000, 4000});
    panel->blocksPointer = true;
    f.step();
    // Checks the cover itself, so that an empty call list below cannot come from a panel that
    // missed the spot.
    ASSERT_TRUE(engine::UI::IsPointerOverWidget(at));
    tapAt(f, at);
    EXPECT_TRUE(f.w.hud->calls.empty()) << joined(f.w.hud->calls);
    // Besides the silent display, the cat's record must be untouched: the tap was not half
    // handled.
    EXPECT_EQ(f.gdm().pokemon["tile_17_1_2"].markerType, game::MarkerType::POKEMON);

    panel->gameObject()->SetActive(false);
    f.step();
    tapAt(f, at);
    EXPECT_EQ(joined(f.w.hud->calls), "EnterCatch") << "the same tap without the widget reaches the cat";
}

TEST(PlayerControllerTap, GroundTapMovesTheMarkerAcrossTheGroundOnly) {
    Fixture f;
    const Vector3 spot{40, 0, 30};
    tapAt(f, f.w.screenOf(spot));
    // The tap's ray meets the ground at height 0, but only x and z are taken over from there.
    Vector3 at = f.w.marker->transform()->position();
    EXPECT_NEAR(at.x, spot.x, 0.05f);
    EXPECT_NEAR(at.z, spot.z, 0.05f);
    EXPECT_FLOAT_EQ(at.y, 0.5f) << "the marker keeps its height in the scene";
    EXPECT_EQ(f.w.input->mouseTempPos, at);
    EXPECT_TRUE(f.w.marker->isPlaying());
}

// The close-up view of a point in reach: open, spin, collect by hand, close.
struct CloseUp : Fixture {
    // Initialized after the Fixture base, so the scene exists, and before the constructor's body,
    // which already taps on this point.
    GameObject* point = supplyPoint();
    CloseUp() : Fixture(false) {
        f().w.standAt(kInReach);
        step(3);
        tapObject(*this, point);
        // At 60 frames a second the flight takes 60 of these frames; the other two let the button
        // appear.
        step(62);  // the 1 s flight, then the close button shows
    }
    Fixture& f() { return *this; }
    TouchRange* range() { return point->GetComponent<TouchRange>(); }
    game::RotateMarker* spin() { return point->GetComponent<game::RotateMarker>(); }
    // Makes the release draw `balls` balls and a candy or not.
    static void arrangeRelease(int balls, bool candy) {
        // Tries the two draws and puts the generator's state back, so that a match leaves it just
        // before them. On a mismatch it moves on by one number and tries again. This mirrors the
        // release, which must draw the balls first and the candy second; a count the first draw
        // cannot give would loop forever.
        for (;;) {
            auto state = engine::Random::GetState();
            const int b = engine::Random::Range(2, 4);
            const bool c = engine::Random::Range(0, 10) == 0;
            engine::Random::SetState(state);
            if (b == balls && c == candy) return;
            engine::Random::NextUInt();
        }
    }
    // A fast horizontal swipe from the screen's corner, away from the point and its items.
    void swipe(int balls, bool candy) {
        Vector2 at{20, 20};
        press(at);
        step();
        // 40 pixels within one frame, about 2400 a second, which is fast enough to set off the
        // release.
        at.x += 40;
        Input::Enqueue({InputEvent::Type::MouseMove, 0, at});
        // Done right before the frame that handles the swipe, so that no other draw can shift the
        // sequence in between.
        arrangeRelease(balls, candy);
        step();
        Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
        step(61);  // the items land
    }
    std::vector<GameObject*> items(game::SupplyType type) {
        std::vector<GameObject*> out;
        // The list can hold references to items that are already gone; those count as empty and
        // are skipped before their component is read.
        for (auto& r : gdm().supplyList)
            if (r && r->GetComponent<game::SupplyDestroy>()->supplyType == type) out.push_back(r.get());
        return out;
    }
    void close() {
        // The button is hit through the close-up camera, which is the active one at this point.
        tapObject(*this, range()->closeButton.get());
        step(70);  // the return flight
    }
};

TEST(PlayerControllerCloseUp, CloseCollectsWhatIsLeftWithItsNotices) {
    // The first two fields fix what the release yields, the third how many balls are tapped before
    // closing. The last holds the notices the close itself should show.
    struct Case {
        int balls;
        bool candy;
        int ballsByHand;
        std::string closeNotices;
    };
    // Three left (a candy and two balls); every ball taken by hand, the candy left; only balls
    // left, no candy notice.
    for (const Case& c : {Case{3, true, 1, "candy +1 | balls +2"}, Case{2, true, 2, "candy +1 | balls +0"},
                          Case{3, false, 1, "balls +2"}}) {
        SCOPED_TRACE(c.ballsByHand);
        CloseUp v;
        ASSERT_TRUE(v.w.supplyCam->activeSelf());
        ASSERT_TRUE(v.range()->closeButton->activeSelf());
        const int ballsBefore = v.gdm().getUser().User_pokemonball;
        const int candyBefore = v.gdm().getUser().User_close_candy;
        v.swipe(c.balls, c.candy);
        ASSERT_EQ(v.items(game::SupplyType::BALL).size(), static_cast<size_t>(c.balls));
        ASSERT_EQ(v.items(game::SupplyType::CANDY).size(), c.candy ? 1u : 0u);
        EXPECT_FALSE(v.range()->markerTimer->isAcive) << "the release starts the cool-down";

        for (int i = 0; i < c.ballsByHand; ++i) {
            // The list is fetched again for each tap, because the ball taken last no longer
            // belongs to it.
            tapObject(v, v.items(game::SupplyType::BALL).front());
            v.step();
        }
        EXPECT_EQ(joined(v.w.hud->calls), c.ballsByHand == 1 ? "balls +1" : "balls +1 | balls +1");
        // Drops the notices of the hand-taken balls, so what follows comes from the close alone.
        v.w.hud->calls.clear();
        v.close();
        // Three balls with one taken leave "balls +2". With both of two taken, the ball notice
        // still comes, as "balls +0", while a candy notice appears only if a candy was left.
        EXPECT_EQ(joined(v.w.hud->calls), c.closeNotices);
        EXPECT_TRUE(v.gdm().supplyList.empty());
        // Taken by hand and collected at the close must add up to the release, for example 1 + 2 =
        // 3, so no ball is lost or counted twice.
        EXPECT_EQ(v.gdm().getUser().User_pokemonball, ballsBefore + c.balls);
        EXPECT_EQ(v.gdm().getUser().User_close_candy, candyBefore + (c.candy ? 1 : 0));
        EXPECT_EQ(v.range()->animator->GetInteger("supplyBuildingTag"), 3) << "the point plays its closing";
        EXPECT_TRUE(v.w.mainCam->activeSelf());
        EXPECT_FALSE(v.w.supplyCam->activeSelf());
        EXPECT_FALSE(v.range()->closeButton->activeSelf());
        EXPECT_FALSE(v.gdm().isCharacterStop) << "closing the view lets the avatar move again";
    }
}

TEST(PlayerControllerCloseUp, ClosingUnspunEndsTheSpinAndHiddenNeighboursShowAgain) {
    CloseUp v;
    // A neighbour in reach stays hidden while the view is open.
    GameObject* cat = tileCat(v.gdm());
    // 15 units from the avatar and clear of the point, so it joins the targets in reach as the
    // second entry of supplyTrans.
    cat->transform()->setPosition(kInReach + Vector3{0, 0, 15});
    v.step(3);
    ASSERT_EQ(v.w.input->supplyTrans.size(), 2u);
    // The cat came into reach after the view had opened, so the hiding is called by hand. The
    // point passed in is the one that stays visible.
    v.w.input->hideSupplys(v.point);
    EXPECT_FALSE(cat->activeSelf());
    EXPECT_TRUE(v.point->activeSelf());
    ASSERT_TRUE(v.spin()->canRotate);
    v.close();
    EXPECT_TRUE(cat->activeSelf());
    EXPECT_FALSE(v.spin()->canRotate);
    EXPECT_FALSE(v.gdm().isCharacterStop);
    // Nothing was released, so the close has nothing to collect and shows no notice.
    EXPECT_TRUE(v.w.hud->calls.empty()) << joined(v.w.hud->calls);
    // A fast swipe on the map afterwards releases nothing.
    Vector2 at{20, 20};
    press(at);
    v.step();
    // The same 40 pixel jump that releases items in the close-up. With the spin ended it must have
    // no effect, and the point must not start cooling down.
    Input::Enqueue({InputEvent::Type::MouseMove, 0, at + Vector2{40, 0}});
    v.step();
    Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
    v.step();
    EXPECT_TRUE(v.gdm().supplyList.empty());
    EXPECT_TRUE(v.range()->markerTimer->isAcive);
}

// Taps on a world whose frames the advert fixture steps (the video plays on its clock).
struct AdTaps {
    // Refers to objects owned by the test and adds nothing of its own. It gives the tap helpers
    // the w and step() they expect, so taps advance the advert clock too.
    testing_support::AdsManagerFixture& a;
    World& w;
    void step(int n = 1) { a.step(n); }
};

TEST(PlayerControllerRewardBox, AReadyVideoTakesTheBoxAtOnceAndOnlyAFinishedOneRewards) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        testing_support::AdsManagerFixture ads;
        World w;
        AdTaps f{ads, w};
        // The video needs time to load; the box is created only once one is ready, so the tap
        // cannot fall back to an interstitial.
        ASSERT_TRUE(ads.stepUntil([&] { return ads.m().IsRewardedVideoReady(); }, 3000));
        GameObject* box = game::CreateRewardBox({0, 0, 0}, nullptr);
        // A reference that turns empty once the object is destroyed, so the box can be checked
        // after the tap without touching a dead pointer.
        engine::Ref<GameObject> boxRef(box);
        w.standAt(kInReach);
        ads.step(3);
        ASSERT_TRUE(box->GetComponent<TouchRange>()->clickAble);
        tapObject(f, box);
        EXPECT_FALSE(boxRef) << "the box goes as the video starts";
        // Skip as soon as the video allows it, or watch it to its end.
        auto& shown = ads.presenter();
        ASSERT_NE(shown.top(), nullptr);
        if (skip) {
            // Skipping is not allowed from the first moment, so the test polls with the service's
            // own time and skips on the first frame that permits it.
            ASSERT_TRUE(ads.stepUntil([&] { return shown.skipAvailable(ads.service().Now()); }));
            ASSERT_TRUE(shown.Skip(ads.service().Now()));
        } else {
            ASSERT_TRUE(ads.stepUntil([&] { return shown.top() == nullptr; }, 60 * 10));
        }
        // Leaves a few frames for the result to reach the display, and in the skipped run for a
        // wrong reward to show itself.
        ads.step(3);
        EXPECT_EQ(joined(w.hud->calls), skip ? "" : "VideoRewardEnd");
    }
}

TEST(PlayerControllerRewardBox, WithoutAVideoAnInterstitialShowsTheBoxStaysAndItsCloseRewards) {
    testing_support::AdsManagerFixture ads;
    World w;
    AdTaps f{ads, w};
    auto& m = ads.m();
    ASSERT_TRUE(ads.stepUntil([&] { return m.IsRewardedVideoReady() && m.IsInterstitialReady(); }, 3000));
    // The first box takes the one video; until the next one loads the interstitial stands in.
    GameObject* first = game::CreateRewardBox({0, 0, 0}, nullptr);
    w.standAt(kInReach);
    ads.step(3);
    tapObject(f, first);
    ASSERT_TRUE(ads.stepUntil([&] { return ads.presenter().top() == nullptr; }, 60 * 10));
    ads.step(3);
    ASSERT_FALSE(m.IsRewardedVideoReady());
    ASSERT_TRUE(m.IsInterstitialReady());
    // Clears the reward earned with the first box, so the final check sees the interstitial's
    // reward alone.
    w.hud->calls.clear();

    GameObject* second = game::CreateRewardBox({0, 0, 0}, nullptr);
    engine::Ref<GameObject> secondRef(second);
    ads.step(3);
    tapObject(f, second);
    ASSERT_NE(ads.presenter().top(), nullptr);
    // An advert that is not a rewarded one confirms that the interstitial was shown.
    EXPECT_FALSE(ads.presenter().top()->rewarded);
    EXPECT_TRUE(secondRef) << "the box stays for the interstitial";
    // The tap leaves one handler waiting for the interstitial to close. It has to go once it has
    // run, or the next interstitial to close would reward the player again.
    EXPECT_EQ(m.InterstitialClosed.size(), 1u);
    ASSERT_TRUE(ads.closeTopAdvert());
    ads.step(3);
    EXPECT_EQ(joined(w.hud->calls), "VideoRewardEnd");
    EXPECT_EQ(m.InterstitialClosed.size(), 0u) << "the box's handler goes with its close";
}

TEST(PlayerControllerMagicBoots, TheStayBehindFigureMarksWhereTheWalkBegan) {
    Fixture f;
    auto* root = GameObject::Create("Player");
    // Placed at the root's own position, so moving the root moves the figure with it and both
    // report the same place.
    f.w.avatar->transform()->SetParent(root->transform(), false);
    f.w.avatar->transform()->localPosition = {0, 0, 0};
    root->transform()->setPosition({30, 0, -20});
    f.w.input->ClonePlayerScale = 8;
    f.w.input->StartMagicBoots();
    ASSERT_TRUE(f.w.input->ClonePlayer);
    EXPECT_EQ(f.w.input->GetPlayerPos(), (Vector3{30, 0, -20}));
    EXPECT_EQ(f.w.input->ClonePlayer->transform()->localScale, Vector3{8});
    root->transform()->setPosition({90, 0, 10});
    // The two getters differ once the root moves on: GetStartPos gives where the root is now,
    // while GetPlayerPos gives where the copy was left.
    EXPECT_EQ(f.w.input->GetStartPos(), (Vector3{90, 0, 10}));
    EXPECT_EQ(f.w.input->GetPlayerPos(), (Vector3{30, 0, -20})) << "the copy stays where the walk began";
    // Kept apart from the controller's field, so the copy itself can be checked after the boots
    // are stopped, whatever happens to the field.
    engine::Ref<GameObject> clone = f.w.input->ClonePlayer;
    f.w.input->StopMagicBoots();
    f.step();
    EXPECT_FALSE(clone);
}

}  // namespace
