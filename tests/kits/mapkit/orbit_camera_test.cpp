/*
 * Drives the orbit camera with queued input events and checks its distance, yaw and position
 * relative to the avatar it follows. OrbitFixture creates both objects, links them and runs one
 * frame, so a test starts with the camera already in place. Queued events take effect in the next
 * step, so each test queues first, then steps, then checks.
 */
#include "kits/mapkit/orbit_camera.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::Input;
using engine::InputEvent;
using testing_support::SceneFixture;

struct OrbitFixture {
    // Declared first because members are initialized in order: the scene fixture must exist before
    // the avatar is created, and it is destroyed last.
    SceneFixture f;
    engine::GameObject* avatar = engine::GameObject::Create("Player");
    mapkit::OrbitCamera* orbit = nullptr;
    OrbitFixture() {
        avatar->transform()->setPosition({10, 0, 20});
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        orbit = cam->AddComponent<mapkit::OrbitCamera>();
        orbit->follow = avatar->transform();
        f.step();
    }
    engine::Vector3 offset() const { return orbit->transform()->position() - avatar->transform()->position(); }
    void wheel(float notches) {
        Input::Enqueue({InputEvent::Type::Wheel, 0, {270, 480}, engine::KeyCode::None, {0, notches}});
        f.step();
    }
};

TEST(OrbitCamera, LooksDownOnTheAvatarFromBehindAtItsTilt) {
    OrbitFixture o;
    const engine::Vector3 d = o.offset();
    EXPECT_NEAR(glm::length(d), 150, 1e-3);
    // The tilt is the angle above the ground: at distance 150 and 52 degrees the camera is about
    // 118.2 up.
    EXPECT_NEAR(std::asin(d.y / glm::length(d)) * 180 / 3.14159265, 52, 1e-3);
    EXPECT_LT(d.z, 0);  // yaw 0 looks north
    const engine::Vector3 f = o.orbit->transform()->forward();
    EXPECT_NEAR(glm::dot(f, -glm::normalize(d)), 1, 1e-4);
    // It follows the avatar.
    o.avatar->transform()->setPosition({50, 0, 60});
    o.f.step();
    EXPECT_NEAR(glm::length(o.offset()), 150, 1e-3);
}

TEST(OrbitCamera, WheelZoomStaysWithinTheLimits) {
    OrbitFixture o;
    // Far more notches than the range needs, so the distance must stop at the limit.
    for (int i = 0; i < 30; ++i) o.wheel(1);
    EXPECT_FLOAT_EQ(o.orbit->distance, o.orbit->minDistance);
    EXPECT_NEAR(glm::length(o.offset()), 60, 1e-3);
    for (int i = 0; i < 30; ++i) o.wheel(-1);
    EXPECT_FLOAT_EQ(o.orbit->distance, o.orbit->maxDistance);
    o.orbit->SetDistance(10);
    EXPECT_FLOAT_EQ(o.orbit->distance, 60);
}

TEST(OrbitCamera, PinchZoomsByTheFingersRatioWithinTheLimits) {
    OrbitFixture o;
    using T = InputEvent::Type;
    Input::Enqueue({T::TouchDown, 0, {200, 480}});
    Input::Enqueue({T::TouchDown, 1, {340, 480}});
    o.f.step();
    Input::Enqueue({T::TouchMove, 0, {165, 480}});
    Input::Enqueue({T::TouchMove, 1, {375, 480}});  // 140 -> 210 px apart
    o.f.step();
    // The distance shrinks by the ratio of the finger gaps: 150 * 140 / 210 = 100.
    EXPECT_NEAR(o.orbit->distance, 100, 1e-3);
    Input::Enqueue({T::TouchMove, 0, {260, 480}});
    Input::Enqueue({T::TouchMove, 1, {280, 480}});  // 20 px apart: far past the limit
    o.f.step();
    // Unlimited, this would be 100 * 210 / 20 = 1050.
    EXPECT_FLOAT_EQ(o.orbit->distance, 250);
}

TEST(OrbitCamera, SidewaysDragOrbitsAndResetReturnsToTheStartingView) {
    OrbitFixture o;
    using T = InputEvent::Type;
    const engine::Vector3 start = o.orbit->transform()->position();
    // Puts the pointer at the starting point before the press, so only the later 100 px count as
    // drag.
    Input::Enqueue({T::MouseMove, 0, {200, 480}});
    Input::Enqueue({T::MouseDown, 0, {200, 480}});
    o.f.step();
    Input::Enqueue({T::MouseMove, 0, {300, 480}});
    o.f.step();
    EXPECT_NEAR(o.orbit->yaw, 30, 1e-3);  // 100 px at 0.3 degrees each
    EXPECT_NEAR(glm::length(o.offset()), 150, 1e-3);
    Input::Enqueue({T::MouseUp, 0, {300, 480}});
    o.f.step();
    // Changes the distance as well, so Reset has both yaw and zoom to undo.
    o.wheel(2);
    o.orbit->Reset();
    EXPECT_EQ(o.orbit->yaw, 0);
    EXPECT_EQ(o.orbit->distance, 150);
    // No step runs after Reset, so it has to place the camera itself.
    EXPECT_NEAR(glm::length(o.orbit->transform()->position() - start), 0, 1e-3);
}

}  // namespace
