#include "game/park/camera_in_door_controller.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using engine::Input;
using engine::InputEvent;
using engine::Vector2;
using engine::Vector3;
using game::CameraInDoorController;
using game::MoveType;

engine::RuntimeOptions phone1080() {
    auto o = testing_support::SceneFixture::defaults();
    o.width = 1080;
    o.height = 1920;
    return o;
}

struct Limits {
    Vector3 freeze{1, 0, 1};
    Vector3 min{-100, -100, -100}, max{100, 100, 100};
    Vector3 spring{0, 0, 0};
    MoveType mode = MoveType::Parallel;
    bool autoHome = true;
    Vector3 start{0, 0, 0};
    float yaw = 0;
};

// A camera (orthographic size 5) on a 1080 × 1920 screen, its controller set up as a scene
// builder does before the object wakes, and the mouse that drags it.
struct IndoorCamera {
    testing_support::SceneFixture f{"", phone1080()};
    engine::GameObject* object = engine::GameObject::Create("Main Camera");
    CameraInDoorController* c = nullptr;
    Vector2 pointer{540, 960};

    explicit IndoorCamera(const Limits& l = {}) {
        object->SetActive(false);
        object->transform()->localPosition = l.start;
        object->transform()->setLocalEulerAngles({20, l.yaw, 0});
        auto* cam = object->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
        c = object->AddComponent<CameraInDoorController>();
        c->cam = cam;
        c->CameraMoveType = l.mode;
        c->FreezeDirection = l.freeze;
        c->Min = l.min;
        c->Max = l.max;
        c->SpringDistance = l.spring;
        c->IsCanAutoMoveInitPosition = l.autoHome;
        object->SetActive(true);
        f.step();
    }
    Vector3 position() const { return object->transform()->localPosition; }
    float yaw() const {
        float y = object->transform()->localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    void press() {
        Input::Enqueue({InputEvent::Type::MouseDown, 0, pointer});
        f.step();
    }
    // One frame in which the held pointer moves by `d` pixels.
    void moveBy(Vector2 d) {
        pointer += d;
        Input::Enqueue({InputEvent::Type::MouseMove, 0, pointer});
        f.step();
    }
    void release() {
        Input::Enqueue({InputEvent::Type::MouseUp, 0, pointer});
        f.step();
    }
    // Press, `steps` frames of `d` each, release where the pointer is.
    void drag(Vector2 d, int steps = 1) {
        press();
        for (int i = 0; i < steps; ++i) moveBy(d);
        release();
    }
};

constexpr float kEps = 1e-5f;

TEST(CameraInDoorController, SlideStepThresholdAndFreezeMask) {
    // On a 1080-pixel-wide screen a step moves only when |step| × 480 > 1080: 2 px no, 3 px yes.
    // With (1, 0, 1) a drag to the right slides −x and +z by the same amount and never y; a
    // frame closes a sixth of the way to the step's target (the frame's time × 10).
    struct Case {
        Vector2 step;
        Vector3 expected;
    };
    const float k = 2 * 5.0f / 1080 / 6;  // world units per pixel in one frame
    const Case cases[] = {
        {{2, 0}, {0, 0, 0}},
        {{3, 0}, {-3 * k, 0, 3 * k}},
        {{0, 40}, {0, 0, 0}},         // y locked: a vertical drag moves nothing
        {{-30, 20}, {30 * k, 0, -30 * k}},
    };
    for (const auto& cs : cases) {
        IndoorCamera cam(Limits{.autoHome = false});
        cam.press();
        cam.moveBy(cs.step);
        const Vector3 p = cam.position();
        EXPECT_NEAR(p.x, cs.expected.x, kEps) << cs.step.x << "," << cs.step.y;
        EXPECT_NEAR(p.y, cs.expected.y, kEps);
        EXPECT_NEAR(p.z, cs.expected.z, kEps);
        EXPECT_EQ(CameraInDoorController::isDrag, glm::length(cs.step) * 480 > 1080);
    }
}

TEST(CameraInDoorController, DragStopsAtTheLimits) {
    IndoorCamera cam(Limits{.freeze = {1, 1, 0}, .min = {-1, -0.5f, 0}, .max = {1, 0.5f, 0}, .autoHome = false});
    cam.press();
    for (int i = 0; i < 120; ++i) cam.moveBy({-40, -40});  // content follows the finger: camera +x, +y
    EXPECT_NEAR(cam.position().x, 1, 1e-3f);
    EXPECT_NEAR(cam.position().y, 0.5f, 1e-3f);
    EXPECT_LE(cam.position().x, 1.0f);
    EXPECT_FLOAT_EQ(cam.position().z, 0);
}

TEST(CameraInDoorController, ReleasedDragGlidesAndSlowsByFrictionInUnscaledTime) {
    // The last step of 30 px glides on while it is above the 2.25 px threshold: (30 − 2.25) / 10
    // ≈ 2.8 s, losing 10 px of speed per second.
    IndoorCamera cam(Limits{.autoHome = false});
    cam.press();
    cam.moveBy({10, 0});
    cam.moveBy({30, 0});
    cam.release();  // the release frame glides already
    EXPECT_FALSE(cam.c->drag);
    int moving = 1;
    float x = cam.position().x;
    for (int i = 0; i < 400; ++i) {
        cam.f.step();
        if (i == 59) {
            EXPECT_NEAR(glm::length(cam.c->insertion), 30 - 61 / 6.0f, 1e-3f);
        }
        if (cam.position().x != x) ++moving;
        x = cam.position().x;
    }
    EXPECT_NEAR(moving / 60.0f, 2.78f, 0.03f);
    EXPECT_EQ(cam.c->insertion, Vector2(0, 0));
    EXPECT_FLOAT_EQ(cam.c->speed, 0);
}

TEST(CameraInDoorController, ConstrainOffsetTable) {
    struct Case {
        Vector3 position, spring, freeze;
        MoveType mode;
        Vector3 expected;
    };
    const Vector3 min{-2, -10, 1}, max{2, 30, 3};
    const Case cases[] = {
        {{0, 0, 2}, {0.5f, 0, 0.2f}, {1, 1, 1}, MoveType::Parallel, {0, 0, 0}},            // well inside
        {{1.8f, 0, 2}, {0.5f, 0, 0}, {1, 1, 1}, MoveType::Parallel, {-0.3f, 0, 0}},        // inside the right margin
        {{-2.4f, 0, 0.5f}, {0.5f, 0, 0.2f}, {1, 1, 1}, MoveType::Parallel, {0.9f, 0, 0.7f}},  // beyond the left and the front
        {{-2.4f, 0, 0.5f}, {0.5f, 0, 0.2f}, {0, 1, 1}, MoveType::Parallel, {0, 0, 0.7f}},  // x locked: no correction on x
        {{0, 350, 2}, {0, 0, 0}, {0, 1, 0}, MoveType::Rotate, {0, 0, 0}},                  // yaw 350 is −10: on the limit
        {{0, 345, 2}, {0, 2, 0}, {0, 1, 0}, MoveType::Rotate, {0, 7, 0}},                  // −15 below −10 + 2
        {{0, 345, 2}, {0, 2, 0}, {0, 1, 0}, MoveType::Parallel, {0, -317, 0}},             // a height is no angle
    };
    for (const auto& cs : cases) {
        IndoorCamera cam(Limits{.freeze = cs.freeze, .spring = cs.spring, .mode = cs.mode});
        const Vector3 got = cam.c->CalculateConstrainOffset(cs.position, min, max);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], cs.expected[i], 1e-4f) << "axis " << i << " at " << cs.position[i];
        EXPECT_EQ(cam.c->offset, got);
    }
}

TEST(CameraInDoorController, GlideNearAnEdgeIsPushedBackInsideThenTheCameraGoesHome) {
    IndoorCamera cam(Limits{.freeze = {1, 0, 0}, .min = {-1, 0, 0}, .max = {1, 0, 0}, .spring = {0.3f, 0, 0}});
    cam.press();
    for (int i = 0; i < 90; ++i) cam.moveBy({-40, 0});  // the drag itself may go up to Max
    EXPECT_GT(cam.position().x, 0.95f);
    cam.moveBy({-20, 0});
    cam.release();  // still gliding towards +x: the push-back wins
    cam.f.step(60);
    EXPECT_LT(cam.position().x, 0.72f);
    EXPECT_GT(cam.position().x, 0.69f);
    EXPECT_EQ(cam.c->isMoving, 1);
    // Three seconds after the release the camera glides home over one second, ignoring input.
    cam.f.step(2 * 60 - 2);
    EXPECT_EQ(cam.c->isMoving, 1);
    cam.f.step(3);
    EXPECT_EQ(cam.c->isMoving, 2);
    const float during = cam.position().x;
    cam.drag({-200, 0}, 3);
    EXPECT_LT(cam.position().x, during);
    cam.f.step(60);
    EXPECT_EQ(cam.position(), Vector3(0, 0, 0));
    EXPECT_EQ(cam.c->isMoving, 0);
}

TEST(CameraInDoorController, ReturnHomeTable) {
    enum class Then { Nothing, PressAgain, Freeze, FreezeWhileGoingHome, NoAutoHome, LookAt };
    struct Case {
        Then then;
        bool home;      // back at the start position 5 s after the release
        int isMoving;   // then
    };
    const Case cases[] = {
        {Then::Nothing, true, 0},
        {Then::PressAgain, false, 0},          // a drag within the three seconds cancels the glide home
        {Then::Freeze, false, 0},              // CanMove cleared while waiting: no glide home later
        {Then::FreezeWhileGoingHome, false, 0},// CanMove cleared under way: the glide stops there
        {Then::NoAutoHome, false, 0},
        {Then::LookAt, false, 0},              // looking at something: no automatic return
    };
    for (const auto& cs : cases) {
        IndoorCamera cam(Limits{.autoHome = cs.then != Then::NoAutoHome});
        cam.c->lookAt = cs.then == Then::LookAt;
        cam.drag({-60, 0}, 10);
        cam.f.step(30);
        const Vector3 away = cam.position();
        ASSERT_GT(away.x, 0.1f);
        if (cs.then == Then::PressAgain) cam.press();
        if (cs.then == Then::Freeze) cam.c->CanMove = false;
        Vector3 frozenAt{0, 0, 0};
        if (cs.then == Then::FreezeWhileGoingHome) {
            cam.f.step(3 * 60 - 30 + 20);
            ASSERT_EQ(cam.c->isMoving, 2);
            frozenAt = cam.position();
            cam.c->CanMove = false;
        }
        cam.f.step(5 * 60);
        const bool home = glm::length(cam.position()) < 1e-6f;
        EXPECT_EQ(home, cs.home) << static_cast<int>(cs.then);
        EXPECT_EQ(cam.c->isMoving, cs.isMoving) << static_cast<int>(cs.then);
        if (cs.then == Then::FreezeWhileGoingHome) {
            EXPECT_EQ(cam.position(), frozenAt);
        }
        if (cs.then == Then::Freeze) {
            EXPECT_EQ(cam.position(), away);  // frozen: not even the glide goes on
        }
    }
}

TEST(CameraInDoorController, ImmediateHomeAndLocks) {
    IndoorCamera cam(Limits{.freeze = {1, 1, 1}, .min = {-5, -5, -5}, .max = {5, 5, 5}, .spring = {1, 1, 1}});
    cam.drag({-60, 0}, 10);
    cam.c->MoveInitPostionIm();
    EXPECT_EQ(cam.position(), Vector3(0, 0, 0));
    EXPECT_EQ(cam.c->isMoving, 0);
    // Looking at something locks input and narrows z until the state is cleared.
    cam.c->SetCameraState(true);
    EXPECT_EQ(cam.c->isMoving, 2);
    EXPECT_FLOAT_EQ(cam.c->Min.z, 6);
    EXPECT_FLOAT_EQ(cam.c->Max.z, 9);
    EXPECT_EQ(cam.c->SpringDistance, Vector3(0, 0, 0));
    cam.drag({-60, 0}, 10);
    EXPECT_EQ(cam.position(), Vector3(0, 0, 0));
    cam.c->SetCameraState(false);
    EXPECT_EQ(cam.c->Min, Vector3(-5, -5, -5));
    EXPECT_EQ(cam.c->SpringDistance, Vector3(1, 1, 1));
    EXPECT_EQ(cam.c->isMoving, 2);  // still locked until the move is released
    cam.c->StopCameraMove(false);
    EXPECT_EQ(cam.c->isMoving, 0);
    cam.drag({-60, 0}, 10);
    EXPECT_GT(cam.position().x, 0);
}

TEST(CameraInDoorController, FrozenControllerIgnoresDrags) {
    IndoorCamera cam;
    cam.c->CanMove = false;
    cam.drag({-60, -60}, 10);
    EXPECT_EQ(cam.position(), Vector3(0, 0, 0));
    EXPECT_FALSE(cam.c->drag);
    EXPECT_EQ(cam.c->isMoving, 0);
}

TEST(CameraInDoorController, TurnModeTurnsTheYawOnlyWithinItsLimits) {
    // yaw −= dx × 10 × size / width per step: 54 px on 1080 with size 5 is 2.5°, at once.
    struct Case {
        float startYaw;
        Vector2 step;
        int steps;
        float expectedYaw;
    };
    const Case cases[] = {
        {0, {54, 0}, 1, -2.5f},
        {0, {-54, 0}, 2, 5},
        {0, {0, 80}, 3, 0},          // vertical motion does not turn
        {350, {-108, 0}, 1, -5},     // 350 is read as −10
        {0, {-54, 0}, 20, 30},       // stops at Max.y
        {10, {108, 0}, 10, -30},     // and at Min.y
    };
    for (const auto& cs : cases) {
        IndoorCamera cam(Limits{.freeze = {1, 1, 1}, .min = {-5, -30, -5}, .max = {5, 30, 5}, .mode = MoveType::Rotate,
                                .autoHome = false, .yaw = cs.startYaw});
        cam.press();
        for (int i = 0; i < cs.steps; ++i) cam.moveBy(cs.step);
        EXPECT_NEAR(cam.yaw(), cs.expectedYaw, 1e-3f) << cs.startYaw << " by " << cs.step.x;
        EXPECT_EQ(cam.position(), Vector3(0, 0, 0));  // turning never slides
        EXPECT_NEAR(cam.object->transform()->localEulerAngles().x, 20, 1e-3f);
    }
}

TEST(CameraInDoorController, ShortStepsTurnDuringADragButNotInTheGlide) {
    IndoorCamera cam(Limits{.freeze = {1, 1, 1}, .min = {-5, -30, -5}, .max = {5, 30, 5}, .mode = MoveType::Rotate, .autoHome = false});
    cam.press();
    cam.moveBy({2, 0});  // below the threshold, but a drag is on
    EXPECT_NEAR(cam.yaw(), -2 * 50.0f / 1080, 1e-4f);
    EXPECT_FALSE(CameraInDoorController::isDrag);
    cam.moveBy({54, 0});
    cam.release();  // glides on at the last step's speed
    const float afterRelease = cam.yaw();
    EXPECT_LT(afterRelease, -2.5f - 2 * 50.0f / 1080 - 0.1f);
    cam.f.step(600);
    const float settled = cam.yaw();
    cam.f.step(60);
    EXPECT_EQ(cam.yaw(), settled);
}

TEST(CameraInDoorController, MainIsTheLastCreatedAndStartCopiesTheLimits) {
    IndoorCamera cam(Limits{.min = {-1, -2, -3}, .max = {1, 2, 3}, .spring = {0.1f, 0.2f, 0.3f}, .start = {0.5f, 1, 2}});
    EXPECT_EQ(CameraInDoorController::main.get(), cam.c);
    EXPECT_EQ(cam.c->InitPostion, Vector3(0.5f, 1, 2));
    EXPECT_EQ(cam.c->NormalMin, Vector3(-1, -2, -3));
    EXPECT_EQ(cam.c->NormalMax, Vector3(1, 2, 3));
    EXPECT_EQ(cam.c->NormalSpringDistance, Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(cam.c->NormalFreezeDirection, Vector3(1, 0, 1));
    cam.press();
    EXPECT_EQ(cam.c->clickInfo.x, 540);
    EXPECT_EQ(cam.c->clickInfo.y, 960);
    EXPECT_EQ(cam.c->touches.size(), 1u);  // the mouse is finger 0
    EXPECT_FALSE(CameraInDoorController::IsMouseOverUI());
}

}  // namespace
