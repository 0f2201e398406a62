// The ring's animal, the pinch that reframes the camera, the gyroscope view, particle clean-up.
#include "catch_fixture.h"
#include "engine/input/sensors.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/particles/particle_system.h"
#include "game/catch/animal_camera_controller.h"
#include "game/catch/encounter_links.h"
#include "game/catch/talvik_rotate.h"
#include "support/scene_fixture.h"

#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {
using catch_testing::CatchFixture;
using engine::GameObject;
using engine::Vector3;

// The stage is opened twice here, first on template 4 and then with no current animal. Exit runs
// twice in a row before any frame passes, so a repeated close has to be harmless. The step after
// it lets the removal take effect, and the search by path then shows that the clone has left the
// scene as well as the ring's own reference.
TEST(CatchRing, PlacesTheTemplatesModelFacingTheCameraAndExitRemovesItOnce) {
    CatchFixture f(4);
    game::CatchRange* ring = f.ring();
    ASSERT_TRUE(ring->Animals);
    EXPECT_EQ(ring->rangeid, 4);
    EXPECT_EQ(ring->Animals->gameObject()->name, "Animals4(Clone)");
    EXPECT_NEAR(ring->Animals->localEulerAngles().y, 180, 0.01f);
    EXPECT_LT(engine::Vec3::Distance(ring->Animals->position(), ring->transform()->position()), 1e-4f);
    EXPECT_EQ(ring->pokemonInfo, f.animal);
    GameObject* model = ring->Animals->gameObject();
    ring->Exit();
    ring->Exit();
    f.step();
    EXPECT_FALSE(ring->Animals);
    EXPECT_EQ(GameObject::Find("CatchSceneRoot/Animals4(Clone)"), nullptr);
    (void)model;

    // Opened without a chosen animal: template 0 at level base 1.
    f.gdm().setCurrentPokemonInfo(nullptr);
    // The ring takes up the current animal when its root becomes active, so the stage has to go
    // off and on again for the null set above to count.
    f.root->SetActive(false);
    f.root->SetActive(true);
    f.step();
    EXPECT_EQ(ring->rangeid, 0);
    EXPECT_EQ(ring->pokemonInfo->ID(), 0);
    ring->HideCatchRange();
    EXPECT_FALSE(ring->RangeRend->enabled());
    ring->ShowCatchRange();
    EXPECT_TRUE(ring->RangeRend->enabled());
}

// Builds a touch that is in mid-move. `moved` is this frame's change, so the finger was at `at -
// moved` one frame earlier, and a pinch is measured from that difference.
engine::Touch finger(int id, engine::Vector2 at, engine::Vector2 moved) {
    engine::Touch t;
    t.fingerId = id;
    t.position = at;
    t.deltaPosition = moved;
    t.phase = engine::TouchPhase::Moved;
    return t;
}

// Pinch is called directly with hand-made touches, so each case is exactly one frame's change,
// with no input queue or earlier gesture behind it.
TEST(TalvikRotate, APinchMovesYawAndDepthByThisFramesChangeOnly) {
    testing_support::SceneFixture f;
    auto* cam = GameObject::Create("PinchCamera");
    cam->transform()->setLocalEulerAngles({50, 178, 0});
    cam->transform()->localPosition = {0, 30, 12};
    auto* rotate = GameObject::Create("Turntable")->AddComponent<game::TalvikRotate>();
    rotate->thisCameraTran = cam->transform();
    struct Case {
        float closeBy;  // how much nearer the fingers came this frame, in pixels
        Vector3 euler, position;
    };
    // k = closeBy × 0.5: pitch and height by k, yaw by k / 6, depth by k / 8, each clamped.
    const Case cases[] = {
        {4, {52, 177.6667f, 0}, {0, 32, 12.25f}},
        {-4, {48, 178.3333f, 0}, {0, 28, 11.75f}},
        {0, {50, 178, 0}, {0, 30, 12}},
        {40, {62, 176, 0}, {0, 50, 14.5f}},
        {-80, {38, 180, 0}, {0, 15, 9}},
    };
    // With closeBy 4, k is 2: pitch 50 + 2 = 52, yaw 178 - 2/6 = 177.6667, height 30 + 2 = 32,
    // depth 12 + 2/8 = 12.25. With closeBy -80, k is -40 and each value would overshoot: pitch 10
    // stops at 38, yaw 184.67 at 180, height -10 at 15, depth 7 at 9.
    for (const Case& c : cases) {
        // Pinch adds to the pose it finds, so the camera goes back to the same start before each
        // case; otherwise the changes would pile up.
        cam->transform()->setLocalEulerAngles({50, 178, 0});
        cam->transform()->localPosition = {0, 30, 12};
        // Two fingers 200 px apart now; before this frame they were 200 + closeBy apart.
        rotate->Pinch(finger(0, {100, 300}, {c.closeBy / 2, 0}), finger(1, {300, 300}, {-c.closeBy / 2, 0}));
        Vector3 e = cam->transform()->localEulerAngles(), p = cam->transform()->localPosition;
        const std::string what = fmt::format("close by {}", c.closeBy);
        EXPECT_NEAR(e.x, c.euler.x, 1e-3f) << what;
        EXPECT_NEAR(e.y, c.euler.y, 1e-3f) << what;
        EXPECT_NEAR(p.y, c.position.y, 1e-3f) << what;
        EXPECT_NEAR(p.z, c.position.z, 1e-3f) << what;
    }
}

// The sensor reports radians while the transform turns in degrees, and the camera turns against
// the reported rate, hence the minus sign in the expected angle.
TEST(AnimalCamera, TurnsByTheGyroRateInDegreesPerSecondTimesFrameTime) {
    testing_support::SceneFixture f;
    auto* cam = GameObject::Create("EncounterCamera");
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<game::AnimalCameraController>();
    f.step();
    engine::Input::gyro().source.rate = {0, 1, 0};  // one radian per second about y
    f.step(6);                                       // the first reading is in
    const float before = cam->transform()->eulerAngles().y;
    f.stepSeconds(1);
    // Euler angles wrap at 360, so a plain subtraction could be off by a full turn. From 0, a turn
    // of -57.3 may read as 302.7; DeltaAngle gives -57.3 for both.
    const float turned = engine::Mathf::DeltaAngle(before, cam->transform()->eulerAngles().y);
    EXPECT_NEAR(turned, -engine::Mathf::Rad2Deg, 0.5f);  // 57.3 degrees, not 60 per 60 frames
    EXPECT_NEAR(cam->transform()->eulerAngles().z, 0, 1e-3f);
}

// The check runs at intervals of about two seconds, not each frame: the object still stands 1.9 s
// after the stop and is gone at 2.1 s.
TEST(ParticleDestroy, AnEffectThatStoppedIsGoneAtTheNextCheck) {
    testing_support::SceneFixture f;
    auto* o = GameObject::Create("Burst");
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    o->AddComponent<game::ParticleDestroy>()->particle = ps;
    f.step();
    ps->Stop(engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    f.stepSeconds(1.9);
    EXPECT_NE(GameObject::Find("Burst"), nullptr);
    f.stepSeconds(0.2);
    EXPECT_EQ(GameObject::Find("Burst"), nullptr);
}

}  // namespace

namespace {
// The map camera stays enabled throughout, so which camera is main depends on whether the stage is
// shown.
TEST(CatchSceneRoot, BuiltHiddenItsCameraLeadsWhileShownAndHandsBackAfter) {
    testing_support::GameDataFixture data;
    game::content::RegisterContent();
    auto* mapCam = GameObject::Create("MapCamera");
    mapCam->setTag("MainCamera");
    mapCam->AddComponent<engine::Camera>();
    GameObject* root = game::BuildCatchSceneRoot();
    data.scene().step();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(engine::Camera::main()->gameObject(), mapCam);
    root->SetActive(true);
    data.scene().step();
    EXPECT_EQ(engine::Camera::main()->gameObject()->name, "CatchCamera");
    GameObject* ring = GameObject::FindWithTag(game::CatchRange::kTag);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->transform()->IsChildOf(root->transform()));
    EXPECT_TRUE(ring->GetComponent<game::CatchRange>()->Animals->IsChildOf(root->transform()));
    // Every part drawn on the stage stands on the stage, far below the map (the ring's and the
    // ball's looks too).
    for (auto* mesh : root->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_LT(mesh->transform()->position().y, -900) << mesh->gameObject()->path();
    // Hiding the root is all it takes to hand the view back; no call here names the map camera as
    // main again.
    root->SetActive(false);
    data.scene().step();
    EXPECT_EQ(engine::Camera::main()->gameObject(), mapCam);
}
}  // namespace
