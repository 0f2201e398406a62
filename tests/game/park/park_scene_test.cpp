// The cat park as the player meets it: the caught cats on their grid places, the first-visit
// hints once, picking a cat by tapping it, posing it by swipes (one pose at a time), petting
// it, letting it go, its detail panel, and the way back to the map.
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"
#include "game/park/player_cat_park_controller.h"
#include "game/park/spawn_cat.h"
#include "game/scenes/in_door_scene.h"
#include "support/game_data_fixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace engine;
using game::PlayerCatParkController;
using game::SpawnCat;
using game::SwipeDirection;

// One player's visit to the park: marks the given cats as caught, loads the scene and offers the
// player's gestures. The gesture helpers step the frames they need, so a test can check the
// outcome right after the call. The data belongs to the visit and not to the scene, so enter() can
// be called again to come back with the same save.
struct ParkVisit {
    testing_support::GameDataFixture data;

    explicit ParkVisit(const std::vector<int>& caught) {
        game::content::RegisterContent();
        // Scenes stay registered from one test to the next, hence the checks. An empty MapScene is
        // enough here, as the tests ask no more than whether it became the active scene.
        if (!SceneManager::HasScene("InDoorScene")) game::RegisterInDoorScene();
        if (!SceneManager::HasScene("MapScene")) SceneManager::RegisterScene("MapScene", [](Scene&) {});
        data.Register();
        // The catches are recorded before enter(), because the scene decides while loading which
        // cats stand there and which panel opens.
        for (int id : caught) data.gdm().setCatchDate(id, "1/1/2026");
        enter();
    }
    void enter() {
        SceneManager::LoadScene("InDoorScene");
        data.scene().step(2);
    }
    PlayerCatParkController* park() const { return FindObjectOfType<PlayerCatParkController>(); }
    SpawnCat* spawner() const { return FindObjectOfType<SpawnCat>(); }
    // Hidden objects too.
    static GameObject* under(const char* root, const std::string& path) {
        GameObject* r = GameObject::Find(root);
        // A wrong root or path gives null rather than a failed expectation, and most callers go
        // straight on to use the result, so a renamed object shows up as a crash.
        Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    GameObject* cat(int id) const { return under("ParkCats", "Cat" + std::to_string(id)); }
    GameObject* ui(const std::string& path) const { return under("InDoorUIRoot", path); }

    // Input pixels (y up) of a point of the scene.
    static Vector2 screenOf(Vector3 world) {
        // The depth is dropped, so the caller must pick a point that lies in front of the main
        // camera.
        const Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    void press(Vector2 at) {
        // The pointer is moved first, in the same frame, so that the press happens with the
        // pointer already there and the jump from its last place is not part of a drag.
        Input::Enqueue({InputEvent::Type::MouseMove, 0, at});
        Input::Enqueue({InputEvent::Type::MouseDown, 0, at});
        data.scene().step();
    }
    void release(Vector2 at) {
        Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
        data.scene().step();
    }
    // Two frames, down and up at the same point: with no distance between them it cannot pass for
    // a swipe.
    void tap(Vector2 at) {
        press(at);
        release(at);
    }
    void tapPart(int id, const std::string& part) {
        tap(screenOf(cat(id)->transform()->Find(part)->position()));
    }
    // A drag of (dx, dy) input pixels in four moves, from the lower middle of the screen.
    void swipe(float dx, float dy) {
        const Vector2 from{270, 200};
        press(from);
        // A frame for each quarter of the way, as a finger would move. For dy = -120 the pointer's
        // y goes 200, 170, 140, 110, 80, and the release repeats the last point.
        for (int i = 1; i <= 4; ++i) {
            Input::Enqueue({InputEvent::Type::MouseMove, 0, from + Vector2{dx, dy} * (static_cast<float>(i) / 4)});
            data.scene().step();
        }
        release(from + Vector2{dx, dy});
    }
    void pick(int id) {
        // Aims 0.12 above the origin of the cat's "Pokemon" object, so the tap meets the body and
        // not the floor at its feet. The wait then covers the camera's flight to the cat.
        tap(screenOf(cat(id)->transform()->Find("Pokemon")->position() + Vector3{0, 0.12f, 0}));
        data.scene().stepSeconds(1.2);
    }
    void clickWidget(const std::string& path) {
        // Raises the click event directly, without a pointer, so it works wherever the button is
        // and whatever covers it. The assert leaves this helper alone; the calling test runs on.
        auto* b = ui(path)->GetComponent<Button>();
        ASSERT_TRUE(b) << path;
        b->onClick.Raise();
        data.scene().step();
    }
};

// Adds the pose flags up, each counting 1 when set. Standing has a flag as well, so the sum is 1
// in every valid pose: 0 means the pose was lost, 2 that an old one was not cleared.
int poseFlags(const PlayerCatParkController& p) {
    return p.swipeUp + p.swipeDown + p.swipeRight + p.swipeLeft + p.getdown + p.downlie;
}

TEST(ParkSwipes, ADragIsASwipeOnlyBeyondTheWidthOverTheSensitivityAndNotOnTheDiagonal) {
    struct Case {
        float dx, dy;
        SwipeDirection expected;
    };
    // The threshold is 1080 / 15 = 72 and has to be exceeded, so 72 is None and 73 is Up. Past it
    // the longer side names the direction: (60, 90) is Up, (90, -60) is Right. Equal sides, as in
    // (100, 100), have no longer one and give Dropped.
    const Case cases[] = {
        {0, 72, SwipeDirection::None},     {0, 73, SwipeDirection::Up},       {0, -73, SwipeDirection::Down},
        {73, 0, SwipeDirection::Right},    {-73, 0, SwipeDirection::Left},    {100, 100, SwipeDirection::Dropped},
        {-100, 100, SwipeDirection::Dropped}, {60, 90, SwipeDirection::Up},   {90, -60, SwipeDirection::Right},
        {-90, -60, SwipeDirection::Left},  {-60, -90, SwipeDirection::Down},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCatParkController::Recognise(c.dx, c.dy, 1080, 15), c.expected) << c.dx << "," << c.dy;
}

TEST(ParkGrid, OnlyTheCaughtCatsStandOnTheirTemplatesGridPlaces) {
    ParkVisit v({0, 5});
    ASSERT_EQ(v.spawner()->catList.size(), 2u);
    // A place's index is the cat's id, so the places are not filled up in order of catching: cat 5
    // stands at the end of the first row even when 1 to 4 are missing. With ids 0 to 20, the last
    // three of the 24 places stay empty.
    const auto places = SpawnCat::GridPlaces(v.spawner()->transform()->position());
    ASSERT_EQ(places.size(), 24u);
    EXPECT_NEAR(places[5].x - places[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(places[6].z - places[0].z, 0.2f, 1e-5f);
    for (int id = 0; id < 21; ++id) {
        const bool caught = id == 0 || id == 5;
        // A cat not caught still has its object, switched off, so cat(id) finds one for each of
        // these ids.
        EXPECT_EQ(v.cat(id)->activeSelf(), caught) << id;
        if (!caught) continue;
        const Vector3 at = v.cat(id)->transform()->position();
        // The tolerance is a quarter of the 0.2 between neighbours, so a cat on the wrong place
        // cannot pass.
        EXPECT_NEAR(at.x, places[id].x, 0.05f) << id;
        EXPECT_NEAR(at.z, places[id].z, 0.05f) << id;
    }
    EXPECT_FALSE(v.ui("Panel_NoCats")->activeSelf());
}

TEST(ParkGrid, TheHintsShowOnTheFirstVisitWithACatAndNeverAgain) {
    ParkVisit v({3});
    EXPECT_TRUE(v.ui("Panel_Point")->activeSelf());
    // The flag is already set while the hints are on screen, before OK is pressed: showing them is
    // what counts, not closing them.
    EXPECT_TRUE(v.data.gdm().IsInDoorPointShow());
    v.clickWidget("Panel_Point/Card/OkButton");
    EXPECT_FALSE(v.ui("Panel_Point")->activeSelf());
    v.enter();
    EXPECT_FALSE(v.ui("Panel_Point")->activeSelf());
    // Entering again showed that the flag outlives the scene; the restart checks that it outlives
    // the session too.
    v.data.Restart(60);
    v.enter();
    EXPECT_FALSE(v.ui("Panel_Point")->activeSelf());
}

TEST(ParkGrid, WithNoCatTheParkSaysSoOffersTheWayBackAndKeepsTheHintsForLater) {
    ParkVisit v({});
    EXPECT_TRUE(v.ui("Panel_NoCats")->activeSelf());
    EXPECT_FALSE(v.ui("Panel_Point")->activeSelf());
    // The flag has to stay unset here, or the first visit with a cat, at the end of this test,
    // would come without its hints.
    EXPECT_FALSE(v.data.gdm().IsInDoorPointShow());
    EXPECT_TRUE(v.spawner()->catList.empty());
    // Nothing to pick: a tap on the floor does nothing.
    v.tap({270, 300});
    EXPECT_FALSE(v.park()->isChooseCat);
    v.clickWidget("Panel_NoCats/Card/BackButton");
    // clickWidget has run one frame already; the second lets the requested scene take over.
    v.data.scene().step();
    EXPECT_EQ(v.data.scene().activeScene(), "MapScene");
    // The first visit with a cat still shows the hints.
    v.data.gdm().setCatchDate(2, "1/1/2026");
    v.enter();
    EXPECT_TRUE(v.ui("Panel_Point")->activeSelf());
}

TEST(ParkPicking, ATapPicksTheCatFliesTheCameraUpAndHidesTheOthers) {
    ParkVisit v({1, 4, 9});
    // A first visit with a cat opens the hints, so the tests that go on to touch a cat close them
    // first.
    v.clickWidget("Panel_Point/Card/OkButton");
    const Vector3 startCamera = Camera::main()->transform()->position();
    // Taken before the pick, because the camera's goal is measured from where the cat stood on the
    // grid: 0.5 above and 1.5 toward -z. The yaw of 180 checked below turns the cat to that side,
    // facing the camera.
    const Vector3 boxAt = v.cat(4)->transform()->Find("Pokemon")->position();
    v.pick(4);
    PlayerCatParkController* p = v.park();
    ASSERT_TRUE(p->isChooseCat);
    EXPECT_EQ(p->mainCatController->Cat_id, 4);
    EXPECT_TRUE(v.ui("InfoButtons")->activeSelf());
    EXPECT_TRUE(v.cat(4)->activeSelf());
    EXPECT_FALSE(v.cat(1)->activeSelf());
    EXPECT_FALSE(v.cat(9)->activeSelf());
    const Vector3 cam = Camera::main()->transform()->position();
    EXPECT_NEAR(glm::distance(cam, boxAt + Vector3{0, 0.5f, -1.5f}), 0, 0.01f);
    EXPECT_NEAR(Camera::main()->transform()->eulerAngles().x, 13, 0.1f);
    EXPECT_NEAR(v.cat(4)->transform()->eulerAngles().y, 180, 0.1f);

    v.clickWidget("InfoButtons/FreeButton");
    v.data.scene().stepSeconds(1.1);
    EXPECT_FALSE(p->isChooseCat);
    EXPECT_FALSE(v.ui("InfoButtons")->activeSelf());
    EXPECT_TRUE(v.cat(1)->activeSelf() && v.cat(9)->activeSelf());
    EXPECT_NEAR(glm::distance(Camera::main()->transform()->position(), startCamera), 0, 0.01f);
}

// The free look swaps the park camera for the free-flying one where the player was looking, and
// back; it rests the picking meanwhile and is not offered while a cat is picked.
TEST(ParkFreeLook, SwapsTheCamerasRestsThePickingAndWaitsForAPickedCat) {
    ParkVisit v({1, 4});
    v.clickWidget("Panel_Point/Card/OkButton");
    // Keeps the object itself, since Camera::main() answers with another camera after the swap.
    GameObject* parkCamera = Camera::main()->gameObject();
    const Vector3 home = parkCamera->transform()->position();
    v.clickWidget("FreeLookButton");
    ASSERT_NE(Camera::main()->gameObject(), parkCamera);
    EXPECT_EQ(Camera::main()->gameObject()->name, "FreeCamera");
    EXPECT_NEAR(glm::distance(Camera::main()->transform()->position(), home), 0, 1e-3f);
    EXPECT_EQ(v.ui("FreeLookButton")->GetComponent<Button>()->text, "Back");
    EXPECT_FALSE(v.park()->enabled());
    // A tap on a cat while flying picks nothing.
    v.pick(4);
    // The pick aimed through the camera that is main now, the free one, which still stands at the
    // home point. So the tap was on the cat, and it is the resting controller that ignored it.
    EXPECT_FALSE(v.park()->isChooseCat);

    v.clickWidget("FreeLookButton");
    EXPECT_EQ(Camera::main()->gameObject(), parkCamera);
    EXPECT_TRUE(v.park()->enabled());
    v.pick(4);
    ASSERT_TRUE(v.park()->isChooseCat);
    EXPECT_FALSE(v.ui("FreeLookButton")->activeSelf()) << "no free look while a cat is held";
    // Hiding the button does not cover the keyboard, so the F key has to leave the cameras alone
    // too.
    Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, KeyCode::F});
    v.data.scene().step();
    EXPECT_EQ(Camera::main()->gameObject(), parkCamera);
}

TEST(ParkPoses, SwipesWalkThePoseTableWithExactlyOnePoseAtATime) {
    ParkVisit v({6});
    v.clickWidget("Panel_Point/Card/OkButton");
    v.pick(6);
    PlayerCatParkController* p = v.park();
    ASSERT_TRUE(p->isChooseCat);
    Animator* a = p->mainCatAnimator.get();
    ASSERT_TRUE(a);
    struct Step {
        float dx, dy;
        const char* pose;
    };
    // Down, down, left, up, up: seated, crouching, lying down, crouching, seated; then up to
    // stand, right to lie on the right side, where right, up and down change nothing; left stands.
    const Step steps[] = {
        {0, -120, "seated"},      {0, -120, "crouching"}, {-120, 0, "lying down"}, {0, 120, "crouching"},
        {0, 120, "seated"},       {0, 120, "standing"},   {120, 0, "lying right"}, {120, 0, "lying right"},
        {0, 120, "lying right"},  {0, -120, "lying right"}, {-120, 0, "standing"}, {100, 100, "standing"},
    };
    for (const Step& s : steps) {
        v.swipe(s.dx, s.dy);
        EXPECT_EQ(p->PoseName(), s.pose) << s.dx << "," << s.dy;
        EXPECT_EQ(poseFlags(*p), 1) << p->PoseName();
        // sitdown stays set through all poses reached by way of sitting, so lying down has both
        // sitdown and downlie set, while lying right, reached from standing, has lieright without
        // sitdown.
        EXPECT_EQ(a->GetBool("sitdown"), std::string(s.pose) == "seated" || std::string(s.pose) == "crouching" ||
                                              std::string(s.pose) == "lying down")
            << s.pose;
        EXPECT_EQ(a->GetBool("lieright"), std::string(s.pose) == "lying right") << s.pose;
        EXPECT_EQ(a->GetBool("downlie"), std::string(s.pose) == "lying down") << s.pose;
        // The flags change with the swipe, but the animator needs time to blend into the new
        // state.
        v.data.scene().stepSeconds(0.4);
        // The figure shows the pose.
        static const std::map<std::string, std::string> kStates = {
            {"standing", "Stand"}, {"seated", "Sit"}, {"crouching", "Crouch"}, {"lying down", "LieDown"}, {"lying right", "LieRight"}};
        const std::string state = a->GetCurrentAnimatorStateInfo(0).name;
        // Compares the part before the first underscore, so a variant such as "Stand_Head" counts
        // as Stand. A name without one is taken whole, because find then returns npos.
        EXPECT_EQ(state.substr(0, state.find('_')), kStates.at(s.pose)) << s.pose;
    }
    EXPECT_TRUE(v.data.scene().logged("Swipe Down"));
    EXPECT_TRUE(v.data.scene().logged("Swipe Left"));
    // Up while standing jumps and stays standing.
    v.swipe(0, 120);
    EXPECT_EQ(p->PoseName(), "standing");
    // Three frames rather than 0.4 s: the jump is a passing state, and it has to be read while it
    // plays.
    v.data.scene().step(3);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Jump");
}

TEST(ParkPoses, ANewlyPickedCatStartsStandingWhateverPoseTheLastWasLetGoIn) {
    ParkVisit v({2, 7});
    v.clickWidget("Panel_Point/Card/OkButton");
    v.pick(2);
    v.swipe(0, -120);
    v.swipe(0, -120);
    // From crouching a swipe to the right lies the cat down as well; the pose table test goes
    // left.
    v.swipe(120, 0);
    ASSERT_EQ(v.park()->PoseName(), "lying down");
    v.clickWidget("InfoButtons/FreeButton");
    v.data.scene().stepSeconds(1.2);
    v.pick(7);
    PlayerCatParkController* p = v.park();
    ASSERT_EQ(p->mainCatController->Cat_id, 7);
    // The pose flags live in the controller, which serves all cats in turn, so picking has to
    // reset them. Otherwise cat 7 would inherit "lying down" from cat 2.
    EXPECT_EQ(p->PoseName(), "standing");
    EXPECT_EQ(poseFlags(*p), 1);
    // The standing cat's swipe down seats it (from lying down, a swipe down would do nothing).
    v.swipe(0, -120);
    EXPECT_EQ(p->PoseName(), "seated");
    EXPECT_TRUE(p->mainCatAnimator->GetBool("sitdown"));
}

TEST(ParkPetting, TapsOnTheEarsHeadAndPawsPlayTheirReactions) {
    ParkVisit v({10});
    v.clickWidget("Panel_Point/Card/OkButton");
    v.pick(10);
    Animator* a = v.park()->mainCatAnimator.get();
    ASSERT_TRUE(a);
    struct Touch {
        const char* part;
        const char* state;
    };
    const Touch touches[] = {{"Model/Body/Head", "Stand_Head"},
                             {"Model/Body/Head/Ear_L", "Stand_Ear"},
                             {"Model/Body/Leg_FR", "Stand_RightPaw"}};
    for (const Touch& t : touches) {
        Transform* part = v.cat(10)->transform()->Find(t.part);
        ASSERT_TRUE(part) << t.part;
        Vector3 at = part->position();
        // The leg's origin is at the hip, so half its height lands on the lower leg: 0.2 would
        // become 0.1.
        if (std::string(t.part).find("Leg") != std::string::npos) at.y *= 0.5f;  // the paw, not the hip
        // The offset is in the ear's own space, so it follows the ear's tilt and keeps the tap off
        // the head below it.
        if (std::string(t.part).find("Ear") != std::string::npos) at = part->TransformPoint({0, 0.04f, 0});  // its tip
        v.tap(ParkVisit::screenOf(at));
        v.data.scene().step(10);  // past the short blend into it
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, t.state) << t.part;
        // Lets the reaction run out, so that the next touch starts from plain standing again.
        v.data.scene().stepSeconds(1.6);
    }
}

TEST(ParkPanels, TheDetailsShowThePickedCatAndCloseBackToIt) {
    ParkVisit v({12});
    v.clickWidget("Panel_Point/Card/OkButton");
    v.pick(12);
    v.clickWidget("InfoButtons/InfoButton");
    GameObject* panel = v.ui("PokemonInfoPanel");
    ASSERT_TRUE(panel->activeSelf());
    auto* detail = panel->GetComponent<game::UIPokemonInfoPanelController>();
    EXPECT_EQ(detail->pokemonid, 12);
    // Its model stands on the panel's stage although the panel had never been shown before.
    ASSERT_TRUE(detail->pokemonObj);
    // A panel that starts hidden may be opened before its own set-up has run, so the model's
    // parent is checked and not just that a model exists.
    EXPECT_EQ(detail->pokemonObj->transform()->parent(), detail->PokemonSpawnPos.get());
    v.clickWidget("PokemonInfoPanel/Card/CloseButton");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(v.park()->isChooseCat);
}

TEST(ParkPanels, TheWayBackToTheMapIsAlwaysOnScreenAndLeadsThere) {
    ParkVisit v({0});
    v.clickWidget("Panel_Point/Card/OkButton");
    v.pick(0);
    // Unlike activeSelf, this also fails when a parent of the button is hidden.
    EXPECT_TRUE(v.ui("BackToMapButton")->activeInHierarchy());
    v.clickWidget("BackToMapButton");
    v.data.scene().step();
    EXPECT_EQ(v.data.scene().activeScene(), "MapScene");
}

}  // namespace
