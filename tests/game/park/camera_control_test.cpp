#include "game/park/camera_control.h"

#include "engine/core/game_object.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using game::CameraControl;

struct FreeCamera {
    testing_support::SceneFixture f;
    engine::GameObject* object = engine::GameObject::Create("FreeCamera");
    CameraControl* c = nullptr;
    Vector2 pointer{270, 480};
    explicit FreeCamera(Vector3 euler = {10, 30, 0}) {
        object->transform()->setEulerAngles(euler);
        c = object->AddComponent<CameraControl>();
        // The pointer is already over the window, as a real one is before a press.
        Input::Enqueue({InputEvent::Type::MouseMove, 0, pointer});
        f.step();
    }
    Vector3 position() const { return object->transform()->position(); }
    void hold() {
        Input::Enqueue({InputEvent::Type::MouseDown, 0, pointer});
        f.step();
    }
    void letGo() {
        Input::Enqueue({InputEvent::Type::MouseUp, 0, pointer});
        f.step();
    }
    void key(KeyCode k, bool down) { Input::Enqueue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, 0, {}, k}); }
};

TEST(CameraControl, StartDropsTheRollAndTakesPitchAndYaw) {
    FreeCamera cam({15, 40, 25});
    EXPECT_NEAR(cam.c->m_totalXAngleDeg, 15, 1e-3f);
    EXPECT_NEAR(cam.c->m_totalYAngleDeg, 40, 1e-3f);
    EXPECT_NEAR(cam.object->transform()->eulerAngles().z, 0, 1e-3f);
}

TEST(CameraControl, KeysFlyOnlyWhileTheButtonIsHeld) {
    // One second of each key: W/S along the view, A/D sideways (both eased in by the axes),
    // E/Q straight up and down at the full 2 units per second.
    struct Case {
        KeyCode key;
        Vector3 (engine::Transform::*axis)() const;
        float sign;
        float minDistance, maxDistance;
    };
    const Case cases[] = {
        {KeyCode::W, &engine::Transform::forward, 1, 1.5f, 2.01f},
        {KeyCode::S, &engine::Transform::forward, -1, 1.5f, 2.01f},
        {KeyCode::D, &engine::Transform::right, 1, 1.5f, 2.01f},
        {KeyCode::LeftArrow, &engine::Transform::right, -1, 1.5f, 2.01f},
        {KeyCode::E, &engine::Transform::up, 1, 1.99f, 2.01f},
        {KeyCode::Q, &engine::Transform::up, -1, 1.99f, 2.01f},
    };
    for (const auto& cs : cases) {
        FreeCamera cam;
        const Vector3 dir = (cam.object->transform()->*cs.axis)() * cs.sign;
        cam.key(cs.key, true);
        cam.f.step(60);
        EXPECT_EQ(cam.position(), Vector3(0, 0, 0)) << "moved without the button";
        EXPECT_TRUE(engine::Cursor::visible());
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
        cam.hold();
        EXPECT_FALSE(engine::Cursor::visible());
        EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
        const Vector3 before = cam.position();
        cam.f.step(60);
        const Vector3 moved = cam.position() - before;
        EXPECT_GT(glm::dot(glm::normalize(moved), dir), 0.9999f) << engine::KeyName(cs.key);
        EXPECT_GE(glm::length(moved), cs.minDistance) << engine::KeyName(cs.key);
        EXPECT_LE(glm::length(moved), cs.maxDistance) << engine::KeyName(cs.key);
        cam.letGo();
        EXPECT_TRUE(engine::Cursor::visible());
        const Vector3 released = cam.position();
        cam.f.step(30);
        EXPECT_EQ(cam.position(), released);
        cam.key(cs.key, false);
    }
}

TEST(CameraControl, MouseTurnsByRawMotionTimesFrameTimeAndAngularSpeed) {
    // 30 px right is a raw "Mouse X" of 3: 3 × 1/60 s × 100 = 5° of yaw; 20 px up pitches 3⅓° up.
    FreeCamera cam({10, 30, 0});
    cam.hold();
    cam.pointer += Vector2{30, 20};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, cam.pointer});
    cam.f.step();
    EXPECT_NEAR(cam.c->m_totalYAngleDeg, 35, 1e-3f);
    EXPECT_NEAR(cam.c->m_totalXAngleDeg, 10 - 10.0f / 3, 1e-3f);
    const Vector3 e = cam.object->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 10 - 10.0f / 3, 1e-3f);
    EXPECT_NEAR(e.y, 35, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    // Without the button the mouse turns nothing.
    cam.letGo();
    cam.pointer += Vector2{100, 0};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, cam.pointer});
    cam.f.step();
    EXPECT_NEAR(cam.object->transform()->eulerAngles().y, 35, 1e-3f);
}

// A press somewhere else than the pointer last was (a touch, or a click after the pointer left the
// window) jumps the pointer on the press's own frame: that jump turns nothing.
TEST(CameraControl, ThePressFramesJumpDoesNotTurnTheView) {
    FreeCamera cam({10, 30, 0});
    cam.pointer += Vector2{-250, 400};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, cam.pointer});
    cam.hold();
    EXPECT_NEAR(cam.c->m_totalYAngleDeg, 30, 1e-3f);
    EXPECT_NEAR(cam.c->m_totalXAngleDeg, 10, 1e-3f);
    cam.pointer += Vector2{30, 0};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, cam.pointer});
    cam.f.step();
    EXPECT_NEAR(cam.c->m_totalYAngleDeg, 35, 1e-3f);
}

}  // namespace
