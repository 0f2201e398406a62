/*
 * Drives a supply point through simulated frames and input and checks what a player would notice:
 * waking when the avatar comes near, turning and releasing items on a swipe, cooling down, and
 * granting items on pick-up. Most cases build a SupplyFixture, act through its helpers, step the
 * scene and then read component state, the item list or the stored cool-down record. That record
 * is kept under the point's key and outlives a run, so the restart cases can rebuild the point and
 * see its cool-down go on. The last cases place a point through the map tiles and check how its
 * key is chosen.
 */
#include "game/map/supply_point.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/ambience/sound_manager.h"
#include "game/content/content.h"
#include "game/core/simple_supply_point.h"
#include "game/map/marker_timer.h"
#include "game/map/rotate_marker.h"
#include "game/map/supply_destroy.h"
#include "game/map/touch_range.h"
#include "game/scenes/map_scene_tiles.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

namespace {
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Vector3;
using game::GameDataManager;
using game::MarkerTimer;
using game::RotateMarker;
using game::SupplyDestroy;
using game::TouchRange;
using testing_support::GameDataFixture;

// The same key is used in each run, which is how a point built after a restart finds the record
// left by the one before it.
constexpr const char* kKey = "node/4242";
// Turns seconds into frames, so boundaries can be hit to the frame: 31 * 60 - 1 is the last frame
// before the 31st second is complete.
constexpr int kFramesPerSecond = 60;

void makePointSoundManager();

// One supply point at the origin as the map places it (map scale 8), a camera that sees it,
// and the store behind it; Restart/Kill start a new run of the game with the point built anew.
struct SupplyFixture {
    // The fixture keeps this one object across runs while build() replaces the camera and the
    // point. A record written in one run can therefore be read in the next.
    GameDataFixture data;
    GameObject* camera = nullptr;
    GameObject* point = nullptr;

    SupplyFixture() {
        game::content::RegisterContent();
        build();
    }
    // Order matters here: the store, the sound manager and a camera already facing the origin are
    // set up before the point, so the point's first frame runs with all of them in place and with
    // itself on screen.
    void build() {
        (void)data.gdm();
        makePointSoundManager();
        camera = GameObject::Create("Camera");
        camera->setTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        camera->transform()->setPosition({0, 40, -120});
        look(true);
        auto* place = GameObject::Create("Place");
        point = game::CreateSupplyPoint({kKey, "Cafe Central", "amenity=cafe", {}}, place->transform(), 8);
        point->transform()->localScale = Vector3{8};  // what the map kit does with the look it is handed
        step();
    }
    // Overwrites camera and point, so a component pointer taken before this call belongs to the
    // run that ended. Fetch it again through range(), timer() or spin() afterwards.
    void newRun(bool kill, int secondsLater) {
        if (kill) data.Kill(secondsLater);
        else data.Restart(secondsLater);
        build();
    }
    // The camera stands at z = -120. Aiming at z = 0 faces the point, while aiming at z = -1000
    // turns the camera the opposite way and leaves the point behind it. The change shows only
    // after a step.
    void look(bool atPoint) { camera->transform()->LookAt(Vector3{0, 10, atPoint ? 0.0f : -1000.0f}); }
    void step(int frames = 1) { data.scene().step(frames); }
    void stepSeconds(int seconds) { step(seconds * kFramesPerSecond); }

    TouchRange* range() const { return point->GetComponent<TouchRange>(); }
    MarkerTimer* timer() const { return point->GetComponent<MarkerTimer>(); }
    RotateMarker* spin() const { return point->GetComponent<RotateMarker>(); }
    GameDataManager& gdm() { return data.gdm(); }
    // Gives the time at which the cool-down began, not the time left. The tests read 0 as "no
    // record".
    int stored() { return gdm().getInactiveTime(kKey); }
    // Compares material identity on the first marker renderer. Despite its name, inactiveTexture
    // is compared with a material, not with a texture.
    bool gemShowsCooling() const {
        return timer()->markerRenderer[0]->sharedMaterial == timer()->inactiveTexture;
    }
    // A horizontal swipe of the left mouse button (finger 0), `dx` pixels per frame.
    void swipe(float dx, int frames) {
        using T = InputEvent::Type;
        engine::Vector2 at{100, 400};
        Input::Enqueue({T::MouseDown, 0, at});  // the pointer jumps here from (0, 0)
        step();
        for (int i = 0; i < frames; ++i) {
            at.x += dx;
            Input::Enqueue({T::MouseMove, 0, at});
            step();
        }
        Input::Enqueue({T::MouseUp, 0, at});
        step();
    }
};

void makePointSoundManager() {
    auto* o = GameObject::Create("Sound");
    // Lives until the function returns, so the manager is added and its three source references
    // are filled inside one construction scope.
    engine::Engine::ConstructionScope building;
    auto* sm = o->AddComponent<game::SoundManager>();
    // Walks over the addresses of the three fields, so that writing through ref stores each new
    // child source in the manager itself.
    for (auto* ref : {&sm->musicSource, &sm->UIEFXSource, &sm->animalSource}) {
        auto* source = GameObject::Create("Source", o->transform())->AddComponent<engine::AudioSource>();
        // Keeps the sources silent until something plays a clip, so that setting up the scene adds
        // no plays of its own to the audio record.
        source->playOnAwake = false;
        *ref = source;
    }
}

// Counts all matching plays recorded so far. A test that wants the sounds of one action must take
// the count before it and subtract, as the pick-up test does.
size_t played(const std::string& clip) {
    size_t n = 0;
    for (auto& e : engine::AudioSystem::record()) n += e.action == "play" && e.clip == clip;
    return n;
}

// Makes a body that can set off a trigger but stays exactly where it is put: kinematic and without
// gravity, it moves only when a test sets its position. The tag is what tells the avatar from a
// stranger.
GameObject* mover(const std::string& tag, Vector3 at) {
    auto* o = GameObject::Create(tag == "Player" ? "Avatar" : "Stranger");
    o->setTag(tag);
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 1.5f;
    capsule->height = 4;
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    o->transform()->setPosition(at);
    return o;
}

TEST(SupplyReach, PlayerColliderWakesThePointOthersDoNot) {
    SupplyFixture f;
    TouchRange* r = f.range();
    auto* particle = r->markerParticel.get();
    ASSERT_NE(particle, nullptr);
    // At distance 10 the stranger is well inside the reach, so a point that stays asleep shows
    // that the tag decides, not the overlap alone.
    auto* stranger = mover("Untagged", {0, 0, 10});
    f.step(2);
    EXPECT_FALSE(r->clickAble);
    EXPECT_EQ(r->animator->GetInteger("supplyBuildingTag"), 0);

    auto* avatar = mover("Player", {0, 0, 60});
    f.step(2);
    EXPECT_FALSE(r->clickAble);
    avatar->transform()->setPosition({0, 0, 24});  // within 25 + the capsule's radius
    f.step(2);
    EXPECT_TRUE(r->clickAble);
    EXPECT_EQ(r->animator->GetInteger("supplyBuildingTag"), 1);
    EXPECT_TRUE(particle->activeSelf());
    // The stranger leaves while the avatar is still inside, so a leave event must be checked for
    // the tag just as an entry is.
    stranger->transform()->setPosition({0, 0, 200});
    f.step(2);
    EXPECT_TRUE(r->clickAble) << "another collider leaving changes nothing";

    avatar->transform()->setPosition({0, 0, 60});
    f.step(2);
    EXPECT_FALSE(r->clickAble);
    EXPECT_EQ(r->animator->GetInteger("supplyBuildingTag"), 0);
    EXPECT_FALSE(particle->activeSelf());
    // The animator integer has three values in this test: 0 when the avatar is out of reach, 1
    // when it is in reach, and 2 once the animation is paused.
    r->pauseMarkerAnimation();
    EXPECT_EQ(r->animator->GetInteger("supplyBuildingTag"), 2);

    // The reach is 25 units, met by the avatar's 1.5-unit capsule: 26 away it overlaps, 27 not.
    avatar->transform()->setPosition({0, 0, 27});
    f.step(2);
    EXPECT_FALSE(r->clickAble);
    avatar->transform()->setPosition({0, 0, 26});
    f.step(2);
    EXPECT_TRUE(r->clickAble);
}

TEST(SupplyReach, AnimalIsRaisedOnceAndStaysRaised) {
    SupplyFixture f;
    auto* cat = GameObject::Create("Cat");
    // 300 units from the fixture's point, so an avatar beside the cat is far outside that point's
    // reach and only the cat's trigger responds.
    cat->transform()->setPosition({300, 0, 0});
    auto* trigger = cat->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 25;
    auto* raised = GameObject::Create("Raised", cat->transform());
    // Starts one unit below its parent and inactive. Coming near must switch it on and lift it
    // from y = -1 to y = 0.2, which is checked after a further second.
    raised->transform()->localPosition = {0, -1, 0};
    raised->SetActive(false);
    auto* hidden = GameObject::Create("Hidden", cat->transform());
    auto* r = cat->AddComponent<TouchRange>();
    r->markerType = game::MarkerType::POKEMON;
    r->markerPart1 = raised->transform();
    r->markerPart2 = hidden->transform();
    r->dogbarking = engine::AudioClip::Create("bark", std::vector<float>(800, 0.1f), 1, 8000);

    auto* avatar = mover("Player", {300, 0, 10});
    f.step(2);
    EXPECT_TRUE(r->clickAble);
    EXPECT_TRUE(raised->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(played("bark"), 1u);
    f.stepSeconds(1);
    EXPECT_FLOAT_EQ(raised->transform()->localPosition.y, 0.2f);
    // Leaving ends clickability only. Unlike the supply point's particle, the raised part stays
    // active and at its height.
    avatar->transform()->setPosition({300, 0, 100});
    f.step(2);
    EXPECT_FALSE(r->clickAble);
    EXPECT_TRUE(raised->activeSelf());
    EXPECT_FLOAT_EQ(raised->transform()->localPosition.y, 0.2f);
}

TEST(SupplySpin, SlowSwipeOnlyTurnsFastSwipeReleasesOnce) {
    SupplyFixture f;
    RotateMarker* s = f.spin();
    auto& items = f.gdm().supplyList;
    f.swipe(8, 30);  // 0.8 of the axis per frame
    EXPECT_FALSE(s->canRotate) << "spins only once opened";
    EXPECT_TRUE(items.empty());

    s->canRotate = true;  // the close-up view opened it
    // The swipe before ended at x = 100 + 30 * 8 = 340, so this press is itself a jump of 240
    // pixels back to x = 100. That is far past the release limit, and it must not count as a
    // swipe.
    f.swipe(8, 30);
    EXPECT_TRUE(items.empty()) << "a slow swipe (and the press's jump) releases nothing";
    EXPECT_TRUE(s->canRotate);
    EXPECT_LT(s->rb->angularVelocity.y, -0.1f) << "turns against the swipe";
    EXPECT_TRUE(f.data.scene().logged("h:0.8"));
    // The last axis value is cleared once the button is up, so an old swipe can't go on turning
    // the point.
    EXPECT_FLOAT_EQ(s->h, 0);

    s->canRotate = true;
    // Together with the 12-pixel swipe below, this pins the comparison as strict: 1.0 still turns
    // and 1.2 releases.
    f.swipe(10, 30);  // exactly 1 of the axis per frame: still a turn
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(s->canRotate);

    s->canRotate = true;
    // All five moving frames are over the limit, yet one release is expected. The release clears
    // canRotate, which has to be set again before another can happen.
    f.swipe(12, 5);  // 1.2 of the axis per frame, just past the limit
    EXPECT_FALSE(s->canRotate);
    // A release gives the drawn number of balls plus one candy when the candy draw is 0. A draw of
    // 3 balls and a 0 makes 4 items, while 2 balls and a 7 makes 2.
    const size_t expected = static_cast<size_t>(s->addPokemonBallCount + (s->addCloseCandyRange == 0 ? 1 : 0));
    EXPECT_EQ(items.size(), expected) << "released once";
    EXPECT_FALSE(f.timer()->isAcive);
}

TEST(SupplyRelease, TwoOrThreeBallsAndACandyInTen) {
    SupplyFixture f;
    // An empty builder makes bare objects, which keeps thousands of releases cheap. Both supply
    // slots use it, since only the number of items matters here.
    engine::Prefabs::Register("TestItem", [](GameObject&) {});
    auto* holder = GameObject::Create("Bare");
    auto* s = holder->AddComponent<RotateMarker>();  // no reach component: no cool-down
    s->supply = {"TestItem", "TestItem"};
    s->supplySpawner = GameObject::Create("Spawner", holder->transform())->transform();
    s->supplyDownPosition = GameObject::Create("Down", holder->transform())->transform();
    f.step();
    // A fixed seed makes the drawn shares the same on each run, so the tolerances below can't pass
    // one time and fail the next.
    engine::Random::InitState(20260101);
    auto& items = f.gdm().supplyList;
    const int releases = 3000;
    int three = 0, candy = 0;
    for (int i = 0; i < releases; ++i) {
        size_t before = items.size();
        s->spawnSupply();
        ASSERT_TRUE(s->addPokemonBallCount == 2 || s->addPokemonBallCount == 3) << s->addPokemonBallCount;
        ASSERT_TRUE(s->addCloseCandyRange >= 0 && s->addCloseCandyRange <= 9);
        ASSERT_EQ(items.size() - before, static_cast<size_t>(s->addPokemonBallCount + (s->addCloseCandyRange == 0)));
        three += s->addPokemonBallCount == 3;
        candy += s->addCloseCandyRange == 0;
        // Clears the scene after each 200 releases, about 520 items at an average of 2.6. The
        // objects are destroyed before the list is cleared because the list is what leads to them,
        // and the step lets the destruction take effect.
        if (i % 200 == 199) {
            for (auto& item : items) engine::Destroy(item.get());
            items.clear();
            f.step();
        }
    }
    // Two and three balls are equally likely, so threes should make up half. A candy needs one
    // value out of the ten from 0 to 9, hence 0.1.
    EXPECT_NEAR(three / double(releases), 0.5, 0.04);
    EXPECT_NEAR(candy / double(releases), 0.1, 0.02);
    // The holder has no TouchRange, so releasing from it must not write a cool-down record under
    // its name.
    EXPECT_EQ(f.gdm().getInactiveTime("Bare"), 0);
}

TEST(SupplyRelease, ItemsFlyFromTheSpawnerToIndependentPointsOfTheRow) {
    SupplyFixture f;
    RotateMarker* s = f.spin();
    auto& items = f.gdm().supplyList;
    const Vector3 row = s->supplyDownPosition->localPosition;
    EXPECT_FLOAT_EQ(s->minX, row.x - 1.5f);
    EXPECT_FLOAT_EQ(s->maxX, row.x + 1.5f);
    bool sawCandy = false;
    // A candy comes about once in ten releases, so the loop goes on, up to 40 times, until one is
    // drawn and both kinds of item can be checked.
    for (int i = 0; i < 40 && !sawCandy; ++i) {
        size_t before = items.size();
        s->spawnSupply();
        for (size_t k = before; k < items.size(); ++k) {
            // Measured straight after the release, before any frame is stepped, since the items
            // then start moving towards the row.
            Vector3 d = items[k]->transform()->position() - s->supplySpawner->position();
            EXPECT_LT(glm::length(d), 1e-3f) << "starts at the spawner";
        }
        sawCandy = sawCandy || s->addCloseCandyRange == 0;
    }
    ASSERT_TRUE(sawCandy);
    f.stepSeconds(1);
    std::vector<float> xs;
    for (auto& item : items) {
        engine::Transform* t = item->transform();
        // Sharing the row's parent puts the item's local position in the same space as minX, maxX
        // and row, which makes the comparisons below meaningful.
        EXPECT_EQ(t->parent(), s->supplyDownPosition->parent());
        EXPECT_GE(t->localPosition.x, s->minX);
        EXPECT_LE(t->localPosition.x, s->maxX);
        EXPECT_FLOAT_EQ(t->localPosition.y, row.y);
        EXPECT_FLOAT_EQ(t->localPosition.z, row.z);
        auto* d = item->GetComponent<SupplyDestroy>();
        ASSERT_NE(d, nullptr);
        if (d->supplyType == game::SupplyType::BALL) {
            EXPECT_EQ(item->tag(), "supplyPokemonBall");
            EXPECT_EQ(t->localScale, s->supplyScale);
        } else {
            EXPECT_EQ(item->tag(), "supplyCloseCandy");
            EXPECT_NEAR(t->localScale.x, s->supplyScale.x, 1e-4f) << "lands the size of a grown ball";
        }
        xs.push_back(t->localPosition.x);
    }
    std::sort(xs.begin(), xs.end());
    // std::unique drops only neighbouring duplicates, so the sort above is needed. If two items
    // shared an x, the shortened range would be smaller than the list.
    EXPECT_EQ(std::unique(xs.begin(), xs.end()) - xs.begin(), static_cast<long>(xs.size())) << "each drawn on its own";
    EXPECT_GT(xs.back() - xs.front(), 1.0f) << "spread over the row";
}

// Cool-down across a restart of the game: used `usedBeforeClose` s before closing, started
// again `reopenAfter` s later.
TEST(SupplyCooldown, CreationCheckAfterARestart) {
    // Time left is 30 minus the time since use, counting the time the game was closed: 10 + 5
    // leaves 15 and 10 + 10 leaves 10. The case 0 + 30 is the exact boundary and counts as
    // finished.
    struct Case {
        int usedBeforeClose, reopenAfter;
        bool readyAtOnce;
        int left;
    };
    for (const Case c : {Case{10, 25, true, 0}, Case{10, 5, false, 15}, Case{10, 10, false, 10}, Case{0, 30, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.usedBeforeClose << " s + " << c.reopenAfter << " s");
        SupplyFixture f;
        f.spin()->spawnSupply();
        f.stepSeconds(c.usedBeforeClose);
        f.newRun(false, c.reopenAfter);
        EXPECT_EQ(f.timer()->placeid, kKey);
        EXPECT_EQ(f.timer()->isAcive, c.readyAtOnce);
        EXPECT_EQ(f.stored() != 0, !c.readyAtOnce) << "a finished cool-down's record is removed";
        if (c.readyAtOnce) continue;
        EXPECT_TRUE(f.gemShowsCooling());
        EXPECT_EQ(f.timer()->currentTime, c.left);
        // The count rests at 0 for one full second before the point is ready, hence left + 1. With
        // 15 left, the point still cools after 16 * 60 - 1 = 959 frames and is ready on the next.
        f.step((c.left + 1) * kFramesPerSecond - 1);
        EXPECT_FALSE(f.timer()->isAcive);
        EXPECT_EQ(f.timer()->currentTime, 0);
        f.step();
        EXPECT_TRUE(f.timer()->isAcive);
        EXPECT_FALSE(f.gemShowsCooling());
        EXPECT_EQ(f.stored(), 0);
    }
}

TEST(SupplyCooldown, KeptOnScreenReadyAtThe31stTick) {
    SupplyFixture f;
    f.spin()->spawnSupply();
    EXPECT_EQ(f.stored(), GameDataManager::Now());
    EXPECT_EQ(f.timer()->currentTime, 30);
    f.step(31 * kFramesPerSecond - 1);
    EXPECT_FALSE(f.timer()->isAcive);
    EXPECT_EQ(f.timer()->currentTime, 0);
    f.step();
    EXPECT_TRUE(f.timer()->isAcive);
    EXPECT_FALSE(f.timer()->countingDown());
    // A countdown that finishes on screen removes the record itself. One that runs out off screen
    // leaves it, as the next test shows.
    EXPECT_EQ(f.stored(), 0);
}

TEST(SupplyCooldown, OffScreenPausesTheCountAndResumesFromTheRecord) {
    SupplyFixture f;
    f.spin()->spawnSupply();
    f.stepSeconds(10);
    EXPECT_EQ(f.timer()->currentTime, 20);
    f.look(false);
    f.step();
    EXPECT_FALSE(f.timer()->countingDown());
    EXPECT_FALSE(f.range()->animator->enabled());
    f.stepSeconds(5);
    // The shown count is frozen at 20 while the point is out of view, though the clock behind the
    // record runs on.
    EXPECT_EQ(f.timer()->currentTime, 20);
    f.look(true);
    f.step();
    EXPECT_TRUE(f.range()->animator->enabled());
    // Recomputed from the record rather than continued from the frozen 20: 10 s on screen and 5 s
    // off make 15 s used, so 30 - 15 = 15 are left.
    EXPECT_EQ(f.timer()->currentTime, 15);
    EXPECT_TRUE(f.timer()->countingDown());
    // Back on screen after the cool-down is over: ready at once, the record waits for the
    // next creation check.
    f.look(false);
    f.step();
    f.stepSeconds(20);
    f.look(true);
    f.step();
    EXPECT_TRUE(f.timer()->isAcive);
    EXPECT_FALSE(f.timer()->countingDown());
    EXPECT_NE(f.stored(), 0);
}

// Back on screen exactly when the cool-down ends: ready at once, with no tick to wait for.
TEST(SupplyCooldown, BackOnScreenAtExactlyThirtySecondsIsReadyAtOnce) {
    SupplyFixture f;
    f.spin()->spawnSupply();
    f.look(false);
    f.step();
    // With the single step above, this makes 30 * 60 = 1800 frames off screen. The assertion that
    // follows makes sure the test really stands on the boundary.
    f.step(30 * kFramesPerSecond - 1);
    ASSERT_EQ(GameDataManager::Now() - f.stored(), 30);
    f.look(true);
    f.step();
    EXPECT_TRUE(f.timer()->isAcive);
    EXPECT_FALSE(f.timer()->countingDown());
    EXPECT_FALSE(f.gemShowsCooling());
}

// The whole road: a fast swipe through the input releases the point, the game is closed (or
// killed) and started again later, and the cool-down goes on where the wall clock says.
TEST(SupplyCooldown, SwipedPointStaysCoolingAcrossARestart) {
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "closed");
        SupplyFixture f;
        f.spin()->canRotate = true;
        // 25 pixels a frame is 2.5 of the axis, well past the release limit of 1.
        f.swipe(25, 3);
        ASSERT_FALSE(f.gdm().supplyList.empty());
        EXPECT_FALSE(f.timer()->isAcive);
        const int used = f.stored();
        EXPECT_NE(used, 0);
        f.stepSeconds(12);
        EXPECT_EQ(f.timer()->currentTime, 18);

        f.newRun(kill, 8);
        EXPECT_EQ(f.stored(), used);
        EXPECT_FALSE(f.timer()->isAcive);
        EXPECT_TRUE(f.gemShowsCooling());
        // 12 s before closing and 8 s while closed make 20 of the 30 seconds, so 10 are left. The
        // unchanged record above shows that restarting doesn't begin the cool-down again.
        EXPECT_EQ(f.timer()->currentTime, 10);
        EXPECT_TRUE(f.gdm().supplyList.empty()) << "released items do not outlive the run";
        f.step(11 * kFramesPerSecond - 1);
        EXPECT_FALSE(f.timer()->isAcive);
        f.step();
        EXPECT_TRUE(f.timer()->isAcive);
        EXPECT_EQ(f.stored(), 0);
        f.newRun(kill, 1);
        EXPECT_TRUE(f.timer()->isAcive);
    }
}

TEST(SupplyPickUp, GrantsOnceDropsFromTheListAndPuffs) {
    SupplyFixture f;
    auto& items = f.gdm().supplyList;
    RotateMarker* s = f.spin();
    // Repeats until a release includes a candy, so that both kinds of grant are tested. That last
    // release alone adds at least two balls and a candy, hence the minimum of three items below.
    for (int i = 0; i < 40; ++i) {
        s->spawnSupply();
        if (s->addCloseCandyRange == 0) break;
    }
    ASSERT_EQ(s->addCloseCandyRange, 0);
    ASSERT_GE(items.size(), 3u);
    f.stepSeconds(1);
    int balls = 0, candy = 0;
    for (auto& item : items)
        (item->GetComponent<SupplyDestroy>()->supplyType == game::SupplyType::BALL ? balls : candy)++;
    const std::string spawnClip = items.front()->GetComponent<SupplyDestroy>()->spawnFX->name();
    const std::string despawnClip = items.front()->GetComponent<SupplyDestroy>()->despawnFX->name();
    EXPECT_GE(played(spawnClip), items.size()) << "each item sounds as it appears";
    const size_t despawnsBefore = played(despawnClip);
    const int ballsBefore = f.gdm().getUser().User_pokemonball;
    const int candyBefore = f.gdm().getUser().User_close_candy;
    // Picking an item up removes it from supplyList, so the loop runs over a copy. The copied
    // handles also let the test see later that the objects are gone.
    auto collected = items;
    for (auto& item : collected) {
        auto* d = item->GetComponent<SupplyDestroy>();
        Vector3 at = item->transform()->position();
        d->DestoryPrefab();
        d->DestoryPrefab();  // a second tap in the same frame
        ASSERT_TRUE(d->particle);
        // The puff hangs beside the item rather than under it, so it isn't destroyed along with
        // the item.
        EXPECT_EQ(d->particle->transform()->parent(), item->transform()->parent());
        EXPECT_LT(glm::length(d->particle->transform()->position() - at), 1e-3f);
    }
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(played(despawnClip) - despawnsBefore, collected.size());
    EXPECT_EQ(f.gdm().getUser().User_pokemonball, ballsBefore + balls);
    EXPECT_EQ(f.gdm().getUser().User_close_candy, candyBefore + candy);
    f.step();
    // A handle tests false once its object has been destroyed, which takes effect by the end of
    // the step above.
    for (auto& item : collected) EXPECT_FALSE(item);

    // An item that goes another way leaves the list too.
    s->spawnSupply();
    const size_t n = items.size();
    engine::Destroy(items.front().get());
    f.step();
    EXPECT_EQ(items.size(), n - 1);
    for (auto& item : items) EXPECT_TRUE(item);
}

TEST(SupplyOnTheMap, KitPlacesIdentifiedPointsAtItsPlaces) {
    GameDataFixture data;
    game::content::RegisterContent();
    (void)data.gdm();
    const mapkit::GeoCoordinate vaduz{47.1410, 9.5209};
    const mapkit::TileId origin = mapkit::TileId::Containing(vaduz);
    auto* tiles = game::AddMapTiles();
    tiles->SetFeed(mapkit::MakeTileFeed("fixture", false, [origin](mapkit::TileId t) {
        mapkit::TileFeatures f;
        f.tile = t;
        // Only the tile that contains the origin gets a place and the others come back empty, so
        // the search below can find no other point.
        if (t == origin) {
            mapkit::MercatorPoint c = mapkit::ToMercator(t.center());
            f.pois.push_back({"node/77", "Rathaus", "amenity=townhall", {c.x + 20, c.y}});
        }
        return f;
    }));
    tiles->SetOrigin(vaduz);
    ASSERT_TRUE(data.scene().stepUntil([&] { return tiles->complete(); }, 120));
    auto* point = engine::FindObjectOfType<game::SimpleSupplyPoint>();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->id, "node/77");
    EXPECT_EQ(point->place_id, "node/77");
    EXPECT_EQ(point->name, "Rathaus");
    EXPECT_EQ(point->gameObject()->name, "node/77");
    EXPECT_FLOAT_EQ(point->position.x, point->transform()->position().x);
    EXPECT_GT(point->transform()->position().x, 10) << "the point stands off the origin";
    // The model stands on the point, however far from the origin the point is.
    for (auto* mesh : point->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_NEAR(mesh->transform()->position().x, point->transform()->position().x, 10) << mesh->gameObject()->path();
        EXPECT_NEAR(mesh->transform()->position().z, point->transform()->position().z, 10) << mesh->gameObject()->path();
    }
    auto* r = point->GetComponent<TouchRange>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->markerTimer->placeid, "node/77");
    ASSERT_TRUE(r->closeButton);
    EXPECT_EQ(r->closeButton->tag(), "supplyclose");
    EXPECT_FALSE(r->closeButton->activeSelf());
    EXPECT_EQ(r->closeButton->transform()->parent(), point->transform());
    auto* trigger = point->GetComponent<engine::SphereCollider>();
    ASSERT_TRUE(trigger && trigger->isTrigger);
    // The collider's radius is in local units and grows with the point's scale. At the fixture's
    // scale of 8, a reach of 25 units needs a local radius of 3.125.
    EXPECT_FLOAT_EQ(trigger->radius * point->transform()->lossyScale().x, game::kSupplyReachRadius);

    std::ostringstream dump;
    engine::DumpScene(dump);
    // The scene dump prints component fields as name=value text, so these checks depend on the
    // exact spelling of the fields, isAcive included.
    EXPECT_NE(dump.str().find("TouchRange clickAble=false"), std::string::npos) << dump.str();
    EXPECT_NE(dump.str().find("isAcive=true currentTime=30"), std::string::npos);
    EXPECT_NE(dump.str().find("placeid=node/77"), std::string::npos);
    EXPECT_NE(dump.str().find("place_id=node/77"), std::string::npos);
}

TEST(SupplyOnTheMap, PlaceWithoutAKeyGetsATimeKey) {
    SupplyFixture f;
    // Moves the clock on, so that the key is built from a running time.
    f.step(30);
    std::string key = game::SupplyPointKey({"", "Somewhere", "amenity=bench", {}});
    // The key is the time and the frame length written one after the other with no separator. Both
    // sides are worked out in the same frame, so they agree. A place with its own key keeps it
    // unchanged, as the next check shows.
    EXPECT_EQ(key, fmt::format("{}{}", engine::Time::time(), engine::Time::deltaTime()));
    EXPECT_EQ(game::SupplyPointKey({"way/9", "Somewhere", "", {}}), "way/9");
}

}  // namespace
