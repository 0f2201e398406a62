/*
 * Moves an avatar over the map and checks where it ends up, how it is animated and what its
 * companion does. A scene builder puts together the player root, its turning figure and a location
 * source; the fixture loads that scene, feeds it location reports or sensor values, steps frames
 * and reads positions and animator numbers back. Reports, shakes, idle wandering and steered boots
 * all end in a changed location that the root follows. The scene has to be loaded before the
 * avatar helpers are used, because they look their component up in the running scene. Expected
 * times count 60 frames to a second.
 */
#include "game/map/move_avatar_simple.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/script/field_writer.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/content/animations.h"
#include "game/content/cat_looks.h"
#include "game/content/cat_model.h"
#include "game/content/content.h"
#include "game/map/device_location_source.h"
#include "game/map/player_controller.h"
#include "kits/location/location_kit.h"
#include "kits/touch/touch_input.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {
using engine::Vector3;
using game::DeviceLocationSource;
using game::GameDataManager;
using game::MoveAvatarSimple;
using testing_support::GameDataFixture;

// Serves both as the key the prefab is registered under and as the entry in the mover's prefab
// list, so the two must stay the same string.
constexpr const char* kCompanion = "AvatarTest/Companion";
const mapkit::GeoCoordinate kHome{47.1415, 9.5215};

// The avatar as the map builds it, on a location source that only the test feeds: a root with
// the mover, one figure (model, animator, PlayerController and the companion's spot behind).
void buildAvatarScene(engine::Scene&) {
    auto* source = engine::GameObject::Create("LocationManager")->AddComponent<DeviceLocationSource>();
    source->useLocationServices = false;
    auto* player = engine::GameObject::Create("Player");
    source->avatar = player;
    // The root carries the position and the figure below it the turning, so tests read places from
    // the root and angles from the figure.
    auto* figure = engine::GameObject::Create("boy_character", player->transform());
    figure->setTag("Player");
    if (auto* model = engine::Instantiate(engine::Resources::Load("boy_character"), {0, 0, 0}, {1, 0, 0, 0},
                                          figure->transform()))
        model->AddComponent<engine::Animator>()->SetController(game::content::FigureAnimatorController(*model));
    auto* spot = engine::GameObject::Create("AnimalSpawner", figure->transform());
    // Local to the figure, so the spot stays 12 units behind its back whichever way it faces: at
    // heading 0, facing +z, that is 12 units towards -z.
    spot->transform()->localPosition = {0, 0, -12};
    figure->AddComponent<game::PlayerController>()->animalSpawner = spot->transform();
    auto* move = player->AddComponent<MoveAvatarSimple>();
    move->locationManager = source;
    move->avatarFigure = figure;
    // All five slots hold the same prefab, so the cat looks alike whichever slot is picked.
    move->AnimalPrefabs.assign(5, kCompanion);
}

// Rebuilds the game data for a test and drops it afterwards. Tests that loop over cases call
// TearDown and SetUp themselves to give each case a fresh world, so both must work when called by
// hand in that order.
class MoveAvatarTest : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test. The registrations are shared by all
    // the tests here, while per-test state belongs in SetUp.
    static void SetUpTestSuite() {
        kits::location::RegisterLocationKit();
        game::content::RegisterContent();
        engine::SceneManager::RegisterScene("AvatarScene", buildAvatarScene);
        engine::Prefabs::Register(kCompanion, [](engine::GameObject& o) {
            game::content::BuildCat(o, game::content::CatLookFor(0));
            o.AddComponent<engine::Animator>()->SetController(game::content::CompanionAnimatorController(o));
        });
    }
    void SetUp() override {
        // The static run state is cleared before the new data fixture is built on it. The last
        // call in this method is made for its effect; its result is dropped.
        GameDataManager::ResetForNewRun();
        data = std::make_unique<GameDataFixture>();
        mapkit::LocationManager::ResetRun();
        data->gdm();
    }
    void TearDown() override { data.reset(); }

    // Loads the avatar scene and fixes the origin at home (origin-set places the avatar).
    void load() {
        engine::SceneManager::LoadScene("AvatarScene");
        // The scene gets a frame before the source is looked up and fed. The fix has to come
        // before ToScene, since it sets the origin that scene positions are measured from.
        step();
        source()->ApplyLocation(kHome);
        home = source()->ToScene(kHome);
        step();
    }
    void step(int frames = 1) { data->scene().step(frames); }
    void seconds(double s) { data->scene().stepSeconds(s); }
    // Searches the scene again on each call instead of keeping a pointer, so the result still fits
    // after a case has reloaded the scene. The callers use it unchecked.
    DeviceLocationSource* source() { return data->scene().find<DeviceLocationSource>(); }
    MoveAvatarSimple* avatar() { return data->scene().find<MoveAvatarSimple>(); }
    Vector3 at() { return avatar()->transform()->position(); }
    // A location report at a scene position.
    void report(Vector3 scene) { source()->ApplyLocation(source()->ToGeo(scene)); }
    // The numbers the tests rely on are 1 for standing, 2 for moving and 4 or 5 for the idle
    // poses.
    int aniKind() { return avatar()->playerAnimator->GetInteger("aniKind"); }
    // Template 4's cat in the collection, taken along as the detail panel's switch does it.
    void chooseCompanion(int close = 0, int hp = 100) {
        game::GDEpokemonDataData cat(GameDataManager::getItemKey(4));
        cat.CatchTime = kits::Text{"1/1/2026"};
        // The choice is a match of UIDs: the record in the collection and the user's taken-along
        // field must carry the same text. Closeness and HP are parameters so that a test can start
        // progress from a known value.
        cat.UID = kits::Text{"companion-4"};
        cat.close = close;
        cat.HP = hp;
        data->gdm().getUser().UserTakePokemon = kits::Text{"companion-4"};
    }

    std::unique_ptr<GameDataFixture> data;
    // Scene position of the home fix. It holds a meaningful value only after load() has run.
    Vector3 home{0, 0, 0};
};

// Leaves height out, so a result of 0 means the same spot on the ground.
float distanceXZ(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(MoveAvatarTest, SetUpPlacesTheAvatarAtTheOriginFixAndStartsTheTimers) {
    load();
    auto* m = avatar();
    ASSERT_TRUE(m->currentLocation);
    EXPECT_NEAR(distanceXZ(at(), home), 0, 1e-3);
    EXPECT_EQ(at().y, 0);
    EXPECT_FALSE(m->isMoving);
    EXPECT_TRUE(engine::Sensors::gyro().enabled());
    // The sensor is read ten times a second, about once in six frames. A shake lasting a single
    // frame could fall between two readings, which is why the motion tests set the interval to 0.
    EXPECT_FLOAT_EQ(engine::Sensors::gyro().updateInterval(), 0.1f);
    EXPECT_TRUE(engine::Sensors::compass().enabled());
    // These three pending calls drive what happens without input; the idle and wander tests below
    // depend on them having started with the scene.
    EXPECT_TRUE(m->IsInvoking(&MoveAvatarSimple::InvokeSet));
    EXPECT_TRUE(m->IsInvoking(&MoveAvatarSimple::RandomMove));
    EXPECT_TRUE(m->IsInvoking(&MoveAvatarSimple::ChangeIdle));
    ASSERT_NE(m->playerController.get(), nullptr);
    ASSERT_NE(m->playerAnimator.get(), nullptr);
    EXPECT_EQ(m->animalGo.get(), nullptr) << "no companion chosen";
}

// One shake, read for one frame only, along the figure's facing (compass 0: north, +z; 90: east).
TEST_F(MoveAvatarTest, MotionSensorStepsAlongTheFacingBeyondAFifthOfAG) {
    struct Case {
        float heading, accelY;
        // Expected displacement, 10 units for each g along the facing: 0.25 g gives 2.5 units and
        // -0.3 g gives 3 units backwards. Exactly 0.2 g either way is still no step. At heading 90
        // the same 0.25 g goes to +x.
        Vector3 step;
    };
    const Case cases[] = {
        {0, 0.2f, {0, 0, 0}},   {0, -0.2f, {0, 0, 0}},  {0, 0.25f, {0, 0, 2.5f}},
        {0, -0.3f, {0, 0, -3}}, {90, 0.25f, {2.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        load();
        engine::Sensors::compass().SetHeading(c.heading);
        seconds(3);  // the figure turns to the heading
        // With no interval the next frame is sure to read the shake, and setting the source back
        // to zero after that frame keeps it from being read twice.
        engine::Sensors::gyro().setUpdateInterval(0);
        const Vector3 before = at();
        engine::Sensors::gyro().source.userAcceleration = {0.05f, c.accelY, 0};
        step();
        EXPECT_EQ(avatar()->accelerationY, c.accelY);
        // The sideways reading is stored but moves nothing: at heading 0 the expected x stays 0.
        EXPECT_EQ(avatar()->accelerationX, 0.05f);
        engine::Sensors::gyro().source.userAcceleration = {0, 0, 0};
        const bool steps = c.step != Vector3{0, 0, 0};
        if (steps) {
            EXPECT_EQ(aniKind(), 2);
        }
        EXPECT_FALSE(avatar()->isMoving) << "a glide is not a walk";
        seconds(0.6);
        const Vector3 moved = at() - before;
        EXPECT_NEAR(moved.x, c.step.x, 0.01) << c.heading << " " << c.accelY;
        EXPECT_NEAR(moved.z, c.step.z, 0.01) << c.heading << " " << c.accelY;
        // The glide has to carry the stored location along with the root. Otherwise the next
        // report or step would start from a stale place.
        EXPECT_NEAR(distanceXZ(source()->ToScene(*avatar()->currentLocation), at()), 0, 0.01);
        // Glides count towards the companion's travel as walks do, and by length, so the backward
        // step of -3 adds 3.
        EXPECT_NEAR(avatar()->dogmovement, glm::length(c.step), 0.01);
    }
}

TEST_F(MoveAvatarTest, NoMotionStepWithoutLocationWhileStoppedWalkingOrInBoots) {
    // Four states in which a shake must be ignored. NoLocation loads the scene without a fix, so
    // the avatar has no current location; the other three start from a placed avatar.
    enum What { NoLocation, CharacterStop, Walking, Boots };
    for (What what : {NoLocation, CharacterStop, Walking, Boots}) {
        TearDown();
        SetUp();
        if (what == NoLocation) {
            engine::SceneManager::LoadScene("AvatarScene");
            step();
        } else {
            load();
        }
        if (what == CharacterStop) data->gdm().isCharacterStop = true;
        if (what == Boots) data->gdm().IsUseMagicBoots = true;
        if (what == Walking) report(home + Vector3{10, 0, 0});
        const Vector3 before = at();
        engine::Sensors::gyro().setUpdateInterval(0);
        // Well past the threshold: at 10 units per g this shake would show as a 5 unit step if it
        // were let through.
        engine::Sensors::gyro().source.userAcceleration = {0, 0.5f, 0};
        step();
        engine::Sensors::gyro().source.userAcceleration = {0, 0, 0};
        if (what == Walking) {
            seconds(0.6);
            EXPECT_NEAR(distanceXZ(at(), home + Vector3{10, 0, 0}), 0, 1e-3) << "only the walk moved it";
        } else {
            seconds(0.6);
            EXPECT_EQ(at(), before) << what;
        }
        // The walk's own 10 units are counted and nothing on top of them; in the other three
        // states the counter stays at 0.
        EXPECT_EQ(avatar()->dogmovement, what == Walking ? 10.f : 0.f) << what;
    }
}

TEST_F(MoveAvatarTest, ASecondReportDuringAWalkStartsWhereTheFirstGotAndRestartsTheCalls) {
    load();
    const Vector3 a = home + Vector3{0, 0, 30};
    const Vector3 b = home + Vector3{30, 0, 30};
    report(a);
    EXPECT_TRUE(avatar()->isMoving);
    EXPECT_EQ(aniKind(), 2);
    step(12);  // 0.2 s
    const Vector3 partway = at();
    // A walk takes half a second whatever its length, here 30 frames for 30 units, so 12 frames
    // bring the avatar 12 units along.
    EXPECT_NEAR(partway.z - home.z, 30 * 12.0 / 30, 0.01);
    report(b);
    // The second walk runs from there to b in 0.5 s, whatever the first still writes.
    step(15);
    // From 12 units north, the leg to b is 30 east and 18 north. After 15 of its 30 frames the
    // avatar should be at 15 east and 21 north of home.
    const Vector3 mid = partway + (b - partway) * 0.5f;
    EXPECT_NEAR(distanceXZ(at(), mid), 0, 0.05);
    step(16);
    EXPECT_NEAR(distanceXZ(at(), b), 0, 1e-3);
    // Stand 1 s after the second walk's end, not the first's.
    const double secondEnd = engine::Time::timeAsDouble();
    EXPECT_TRUE(data->scene().stepUntil([&] { return !avatar()->isMoving; }, 120));
    // Had the first walk's stop call survived, the avatar would stand about 0.8 s after this
    // moment, far outside the two frames allowed. The match with 1 s shows that the second report
    // cancelled it.
    EXPECT_NEAR(engine::Time::timeAsDouble() - secondEnd, 1, 2.0 / 60);
    EXPECT_EQ(aniKind(), 1);
    EXPECT_NEAR(distanceXZ(at(), b), 0, 1e-3);
}

TEST_F(MoveAvatarTest, LeftAloneTheAvatarGoesIdleAndWandersTwentyUnitsEveryThirtyAndAHalfSeconds) {
    load();
    const double start = engine::Time::timeAsDouble();
    // Idling sets in ten seconds after the last movement; which of the two idle poses comes is
    // left open.
    seconds(10.1);
    EXPECT_TRUE(aniKind() == 4 || aniKind() == 5) << aniKind();
    std::vector<double> wanders;
    Vector3 from = at();
    for (int n = 0; n < 3; ++n) {
        // The limit is 40 s of frames, above the longest expected gap, so a wander that never
        // comes fails here instead of hanging the test.
        ASSERT_TRUE(data->scene().stepUntil([&] { return at() != from; }, 40 * 60));
        wanders.push_back(engine::Time::timeAsDouble());
        seconds(0.6);
        const Vector3 d = at() - from;
        // 20 units along exactly one axis.
        EXPECT_NEAR(std::fabs(d.x) + std::fabs(d.z), 20, 1e-3);
        EXPECT_TRUE(std::fabs(d.x) < 1e-3 || std::fabs(d.z) < 1e-3);
        from = at();
    }
    // The walk begins on the frame of the call: the first visible step is one frame later.
    EXPECT_NEAR(wanders[0] - start, 30, 2.0 / 60);
    // The times are absolute, so the 0.6 s spent waiting for each walk to finish is part of the
    // 30.5 s gap and does not add to it.
    EXPECT_NEAR(wanders[1] - wanders[0], 30.5, 2.0 / 60);
    EXPECT_NEAR(wanders[2] - wanders[1], 30.5, 2.0 / 60);
}

TEST_F(MoveAvatarTest, WanderGoesEveryWayAndNotWhileTheCharacterIsStopped) {
    load();
    std::set<std::pair<int, int>> ways;
    for (int i = 0; i < 16; ++i) {
        // Measured on the stored location, which jumps to the goal within the call, while the root
        // needs half a second to get there.
        const Vector3 from = source()->ToScene(*avatar()->currentLocation);
        avatar()->RandomMove();
        const Vector3 d = source()->ToScene(*avatar()->currentLocation) - from;
        // Converting to degrees and back leaves small errors, so the offsets are rounded to whole
        // units before they are compared.
        ways.insert({static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.z))});
        seconds(0.6);
    }
    const std::set<std::pair<int, int>> expected = {{0, 20}, {0, -20}, {-20, 0}, {20, 0}};
    EXPECT_EQ(ways, expected);
    data->gdm().isCharacterStop = true;
    const auto where = *avatar()->currentLocation;
    avatar()->RandomMove();
    // The location must be unchanged to the last bit, because a stopped character does not even
    // pick a goal.
    EXPECT_EQ(*avatar()->currentLocation, where);
}

TEST_F(MoveAvatarTest, ARootAtTheSceneOriginIsPlacedAtTheFirstReportWithoutAWalk) {
    load();
    // A root standing exactly at the scene origin counts as not placed yet. The next report
    // therefore sets its position directly instead of starting a walk.
    avatar()->transform()->setPosition({0, 0, 0});
    const Vector3 target = home + Vector3{40, 0, -10};
    const float walkedBefore = data->gdm().moveDistance;
    report(target);
    EXPECT_NEAR(distanceXZ(at(), target), 0, 1e-3) << "there at once";
    EXPECT_EQ(avatar()->distance, 0);
    // The jump must not count as distance covered, or placing the avatar would earn the companion
    // progress.
    EXPECT_EQ(data->gdm().moveDistance, walkedBefore);
    EXPECT_FALSE(std::isnan(data->gdm().moveDistance));
}

TEST_F(MoveAvatarTest, EveryWalkAddsItsGroundDistanceToTheCompanionsProgress) {
    chooseCompanion(0, 100);
    load();
    struct Leg {
        Vector3 by;
        float metres;  // one scene unit is one ground metre at the origin
    };
    const Leg legs[] = {{{0, 0, 50}, 50}, {{0, 0, 0}, 0}, {{-30, 0, 0}, 30}, {{12.5f, 0, 0}, 12.5f}};
    float total = 0;
    Vector3 to = home;
    for (const auto& leg : legs) {
        to = to + leg.by;
        // Calls the mover directly with two equal points. This is the zero-length case, where
        // working out a direction must not spoil the running distance with NaN.
        if (leg.by == Vector3{0, 0, 0})
            avatar()->moveAvatar(at(), at());  // equal points: no NaN
        else
            report(to);
        EXPECT_NEAR(avatar()->distance, leg.metres, 0.5) << leg.metres;  // float degrees: ~0.4 m steps
        // Sums the measured distances, not the table's metres, because each may be off by a
        // rounding step and the final check needs the exact total.
        total += avatar()->distance;
        seconds(0.6);
    }
    // Whole metres became companion progress; the fraction waits for the next walk.
    const auto& pal = *data->gdm().getUserTakePokemon();
    // With an exact total of 92.5, closeness would rise from 0 to 92 and 0.5 would stay in
    // moveDistance for the next walk.
    EXPECT_EQ(pal.close.get(), static_cast<int>(total));
    EXPECT_NEAR(data->gdm().moveDistance, total - std::floor(total), 1e-3);
    EXPECT_FALSE(std::isnan(data->gdm().moveDistance));
}

TEST_F(MoveAvatarTest, TheCompanionRunsOnlyOnceTheTravelPassesSixUnits) {
    chooseCompanion();
    load();
    auto* m = avatar();
    ASSERT_NE(m->animalGo.get(), nullptr);
    ASSERT_NE(m->AnimalAnimator.get(), nullptr);
    // The cat is not parented to the avatar; otherwise it would be dragged along during the walks
    // in which it has to stay put.
    EXPECT_EQ(m->animalGo->transform()->parent(), nullptr);
    struct Row {
        float north;      // units walked
        float dogAfter;   // travel counted after the walk
        bool runs;
    };
    // Travel adds up over walks and must pass 6, not just reach it: 4, then 4 + 2 = 6 stays, then
    // 6.5 runs and resets to 0. After that 5 stays and 5 + 2 = 7 runs again.
    const Row rows[] = {{4, 4, false}, {2, 6, false}, {0.5f, 0, true}, {5, 5, false}, {2, 0, true}};
    Vector3 to = home;
    for (const auto& r : rows) {
        const Vector3 cat = m->animalGo->transform()->position();
        to = to + Vector3{0, 0, r.north};
        report(to);
        EXPECT_NEAR(m->dogmovement, r.dogAfter, 1e-3) << r.north;
        seconds(0.9);
        EXPECT_EQ(m->animalGo->transform()->position(), cat) << "waits a second before it sets off";
        if (r.runs) {
            seconds(0.2);
            EXPECT_EQ(m->AnimalAnimator->GetInteger("puppystate"), 1);
            // Read after the half-second walk has ended, so the spot no longer moves and the cat
            // can land on it exactly.
            const Vector3 spot = m->playerController->animalSpawner->position();
            ASSERT_TRUE(data->scene().stepUntil([&] { return m->animalGo->transform()->position() == spot; }, 600));
            seconds(0.9);
            EXPECT_EQ(m->AnimalAnimator->GetInteger("puppystate"), 1);
            seconds(0.2);
            EXPECT_EQ(m->AnimalAnimator->GetInteger("puppystate"), 0) << "stands 1 s after arriving";
        } else {
            // Together with the 0.9 s above this is 2.4 s, well beyond the one-second wait, so a
            // cat that were going to run would have left by now.
            seconds(1.5);
            EXPECT_EQ(m->animalGo->transform()->position(), cat) << r.north;
        }
    }
    // Ten seconds after the last walk both go idle.
    seconds(10);
    EXPECT_EQ(m->AnimalAnimator->GetInteger("puppystate"), 2);
    m->destroyAnimals();
    // The references are checked after a further frame, which gives the destroy time to take
    // effect.
    step();
    EXPECT_EQ(m->animalGo.get(), nullptr);
    EXPECT_EQ(m->AnimalAnimator.get(), nullptr);
}

TEST_F(MoveAvatarTest, CompanionRunsAtTenUnitsASecondFacingTheAvatar) {
    chooseCompanion();
    load();
    auto* m = avatar();
    engine::Transform* cat = m->animalGo->transform();
    const Vector3 start = cat->position();  // placed while the avatar stood at the scene origin
    const Vector3 target = home + Vector3{0, 0, 40};
    report(target);
    seconds(1.2);
    const Vector3 spot = m->playerController->animalSpawner->position();
    // Guards the speed check below. By 1.2 s the cat has run about 2 units and the next half
    // second covers 5, so with more than 20 to go it cannot arrive in between.
    ASSERT_GT(glm::length(spot - start), 20);
    const Vector3 p1 = cat->position();
    seconds(0.5);
    EXPECT_NEAR(glm::length(cat->position() - p1), 5, 1e-2) << "linear, 10 units a second";
    // Waits the time of the whole run again from a point already on the way, which is sure to be
    // enough.
    seconds(glm::length(spot - start) / 10);
    EXPECT_NEAR(glm::length(cat->position() - spot), 0, 1e-3);
    // Turned about the vertical axis only, towards where the avatar was heading.
    const Vector3 f = cat->forward();
    Vector3 towards = target - start;
    towards.y = 0;
    EXPECT_NEAR(f.y, 0, 1e-4);
    // The two directions may differ by about 0.8 degrees at most. The target is the walk's goal,
    // not the spot 12 units behind the figure where the cat stops.
    EXPECT_GT(glm::dot(f, glm::normalize(towards)), 0.9999f);
}

// The take-along switch works while the map is open: a choice brings the cat to the avatar's
// side at once, clearing it (or a release) sends it away.
TEST_F(MoveAvatarTest, TheCompanionFollowsTheChoiceWhileTheMapIsOpen) {
    load();
    auto* m = avatar();
    EXPECT_EQ(m->animalGo.get(), nullptr);
    chooseCompanion();
    step();
    ASSERT_NE(m->animalGo.get(), nullptr);
    // Here the cat appears on its spot within a frame, with no wait and no run.
    EXPECT_NEAR(glm::length(m->animalGo->transform()->position() - m->playerController->animalSpawner->position()), 0, 1e-3);
    // Clears the choice alone; the cat's record stays in the collection.
    data->gdm().getUser().UserTakePokemon = kits::Text{""};
    step(2);
    EXPECT_EQ(m->animalGo.get(), nullptr);
}

TEST_F(MoveAvatarTest, TheFigureTurnsToTheCompassOnlyWhileStanding) {
    load();
    engine::Sensors::compass().SetHeading(90);
    step(6);
    const float early = avatar()->yAngle;
    // After a tenth of a second the angle must lie strictly between start and goal, which rules
    // out both a frozen figure and an instant turn.
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 90) << "damped, not at once";
    seconds(3);
    EXPECT_NEAR(avatar()->yAngle, 90, 0.1);
    EXPECT_NEAR(avatar()->avatarFigure->transform()->eulerAngles().y, 90, 0.1);
    // Walking south the figure faces the walk; the compass waits until it stands.
    report(at() + Vector3{0, 0, -30});
    seconds(0.6);
    EXPECT_NEAR(avatar()->avatarFigure->transform()->eulerAngles().y, 180, 0.1);
    seconds(0.3);
    // By now 0.9 s have passed since the report. The walk itself ended at 0.5 s, but the avatar
    // counts as moving for another second, and the compass is held off for that long too.
    EXPECT_TRUE(avatar()->isMoving);
    EXPECT_NEAR(avatar()->avatarFigure->transform()->eulerAngles().y, 180, 0.1);
    seconds(3);
    EXPECT_NEAR(avatar()->avatarFigure->transform()->eulerAngles().y, 90, 0.1);
}

TEST_F(MoveAvatarTest, MagicBootsTheAvatarFollowsTheSteeredLocationHalfASecondBehind) {
    load();
    seconds(0.2);
    const Vector3 start = at();
    kits::touch::TouchInput::SetTouchControlsEnabled(true);
    data->gdm().IsUseMagicBoots = true;
    engine::Input::Enqueue({engine::InputEvent::Type::KeyDown, 0, {0, 0}, engine::KeyCode::UpArrow});
    seconds(2);
    // The location runs 60 units a second; the avatar trails it by about half a second.
    const Vector3 location = source()->ToScene(source()->currentLocation());
    EXPECT_NEAR(location.z - start.z, 120, 1.5);
    const float lag = location.z - at().z;
    // Half a second at 60 units a second is 30 units, so the gap should lie close to that.
    EXPECT_GT(lag, 28);
    EXPECT_LT(lag, 31);
    EXPECT_NEAR(at().x, start.x, 1e-3);
    step();
    // One frame of steering is 60 / 60 = 1 unit.
    EXPECT_NEAR(source()->ToScene(source()->currentLocation()).z - location.z, 1, 1e-3);
    engine::Input::Enqueue({engine::InputEvent::Type::KeyUp, 0, {0, 0}, engine::KeyCode::UpArrow});
    seconds(0.6);
    EXPECT_NEAR(distanceXZ(at(), source()->ToScene(source()->currentLocation())), 0, 1e-3);
    // Boots off: back to where they were put on.
    source()->StopMagicBoots(start);
    data->gdm().IsUseMagicBoots = false;
    seconds(0.6);
    EXPECT_NEAR(distanceXZ(at(), start), 0, 1e-3);
}

TEST_F(MoveAvatarTest, DumpShowsBothHalves) {
    load();
    engine::FieldWriter w;
    // Only the field names are looked for, not their values, so renaming one of these fields or
    // leaving it out of the dump breaks the test.
    engine::WriteFields(*avatar(), w);
    for (const char* f : {"isMoving=", "currentLocation=", "dogmovement=", "distance=", "yAngle=",
                          "AddAnimalNumber=", "SpawnNumber=", "rangeid=", "tempPos="})
        EXPECT_NE(w.text().find(f), std::string::npos) << f;
}

}  // namespace
