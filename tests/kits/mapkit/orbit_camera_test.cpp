/*
 * Checks where the orbit camera stands and what it shows while it follows an avatar. Each test
 * builds an avatar and a camera through OrbitFixture, then queues input or sets public fields and
 * steps a frame so that the camera takes them up. Results are read either as the offset between
 * camera and avatar, whose length is the orbit distance, or by projecting world points into the
 * viewport. The later tests use the projection to check that the avatar's surroundings stay inside
 * the free part of the screen.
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

// Only the window size differs from the fixture's defaults, so the shape is the one thing that
// varies between runs.
engine::RuntimeOptions sized(int width, int height) {
    engine::RuntimeOptions o = SceneFixture::defaults();
    o.width = width;
    o.height = height;
    return o;
}

struct OrbitFixture {
    explicit OrbitFixture(engine::RuntimeOptions options = SceneFixture::defaults()) : f("", options) { setUp(); }
    SceneFixture f;
    engine::GameObject* avatar = nullptr;
    mapkit::OrbitCamera* orbit = nullptr;
    void setUp() {
        avatar = engine::GameObject::Create("Player");
        // Away from the world's zero point, so a camera circling the origin instead of the avatar
        // would fail the distance checks.
        avatar->transform()->setPosition({10, 0, 20});
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        orbit = cam->AddComponent<mapkit::OrbitCamera>();
        orbit->follow = avatar->transform();
        // The first frame puts the camera in its place; before it, offset() would not yet show the
        // orbit.
        f.step();
    }
    engine::Vector3 offset() const { return orbit->transform()->position() - avatar->transform()->position(); }
    // One event and one frame a call, so repeated calls are separate zoom steps. Positive notches
    // zoom in, negative ones out.
    void wheel(float notches) {
        Input::Enqueue({InputEvent::Type::Wheel, 0, {270, 480}, engine::KeyCode::None, {0, notches}});
        f.step();
    }
};

TEST(OrbitCamera, LooksDownOnTheAvatarFromBehindAtItsTilt) {
    OrbitFixture o;
    const engine::Vector3 d = o.offset();
    EXPECT_NEAR(glm::length(d), 150, 1e-3);
    // The arcsine of height over distance is the angle above the ground: 150 at 52 degrees stands
    // about 118 up and 92 back.
    EXPECT_NEAR(std::asin(d.y / glm::length(d)) * 180 / 3.14159265, 52, 1e-3);
    EXPECT_LT(d.z, 0);  // yaw 0 looks north
    const engine::Vector3 f = o.orbit->transform()->forward();
    // Forward and the reversed offset are unit vectors, so a dot product of 1 means the camera
    // points straight at the avatar.
    EXPECT_NEAR(glm::dot(f, -glm::normalize(d)), 1, 1e-4);
    // It follows the avatar.
    o.avatar->transform()->setPosition({50, 0, 60});
    o.f.step();
    EXPECT_NEAR(glm::length(o.offset()), 150, 1e-3);
}

TEST(OrbitCamera, WheelZoomStaysWithinTheLimits) {
    OrbitFixture o;
    // More notches than the range needs, so the distance has to stop at the limit and not run past
    // it.
    for (int i = 0; i < 30; ++i) o.wheel(1);
    EXPECT_FLOAT_EQ(o.orbit->distance, o.orbit->minDistance);
    EXPECT_NEAR(glm::length(o.offset()), 60, 1e-3);
    for (int i = 0; i < 30; ++i) o.wheel(-1);
    EXPECT_FLOAT_EQ(o.orbit->distance, o.orbit->maxDistance);
    // The setter clamps at once, without a frame: 10 becomes 60.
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
    // The distance changes by the old gap over the new one: 150 x 140 / 210 = 100.
    EXPECT_NEAR(o.orbit->distance, 100, 1e-3);
    Input::Enqueue({T::TouchMove, 0, {260, 480}});
    Input::Enqueue({T::TouchMove, 1, {280, 480}});  // 20 px apart: far past the limit
    o.f.step();
    // Unlimited, this would be 100 x 210 / 20 = 1050.
    EXPECT_FLOAT_EQ(o.orbit->distance, 250);
}

TEST(OrbitCamera, SidewaysDragOrbitsAndResetReturnsToTheStartingView) {
    OrbitFixture o;
    using T = InputEvent::Type;
    const engine::Vector3 start = o.orbit->transform()->position();
    // The pointer is brought to the press position first, so the drag is measured from there.
    Input::Enqueue({T::MouseMove, 0, {200, 480}});
    Input::Enqueue({T::MouseDown, 0, {200, 480}});
    o.f.step();
    Input::Enqueue({T::MouseMove, 0, {300, 480}});
    o.f.step();
    EXPECT_NEAR(o.orbit->yaw, 30, 1e-3);  // 100 px at 0.3 degrees each
    EXPECT_NEAR(glm::length(o.offset()), 150, 1e-3);
    Input::Enqueue({T::MouseUp, 0, {300, 480}});
    o.f.step();
    // Moves the distance off its start as well, so Reset has both yaw and zoom to restore.
    o.wheel(2);
    o.orbit->Reset();
    EXPECT_EQ(o.orbit->yaw, 0);
    EXPECT_EQ(o.orbit->distance, 150);
    // No frame lies between, so Reset itself must move the camera.
    EXPECT_NEAR(glm::length(o.orbit->transform()->position() - start), 0, 1e-3);
}

}  // namespace

namespace {
// Every point of the keep-in-view volume around the avatar, in the camera's viewport.
void expectInside(const mapkit::OrbitCamera& orbit, const engine::Camera& cam, engine::Vector3 centre, const char* when) {
    const engine::Rect a = orbit.viewArea;
    // Samples the rims of an upright cylinder every 10 degrees, at the ground and at full height.
    for (int i = 0; i < 36; ++i) {
        const float angle = static_cast<float>(i) * 10 * 3.14159265f / 180;
        for (float h : {0.0f, orbit.keepInViewHeight}) {
            const engine::Vector3 p = centre + engine::Vector3{orbit.keepInViewRadius * std::cos(angle), h,
                                                               orbit.keepInViewRadius * std::sin(angle)};
            const engine::Vector3 v = cam.WorldToViewportPoint(p);
            // Checked along with x and y because a point behind the camera can still project to
            // coordinates within the area.
            EXPECT_GT(v.z, 0) << when;
            EXPECT_GE(v.x, a.x - 1e-3f) << when << " at " << i * 10 << " degrees, height " << h;
            EXPECT_LE(v.x, a.x + a.width + 1e-3f) << when << " at " << i * 10 << " degrees, height " << h;
            EXPECT_GE(v.y, a.y - 1e-3f) << when << " at " << i * 10 << " degrees, height " << h;
            EXPECT_LE(v.y, a.y + a.height + 1e-3f) << when << " at " << i * 10 << " degrees, height " << h;
        }
    }
}
}  // namespace

TEST(OrbitCamera, TheAvatarShowsInTheMiddleOfTheAreaTheHudLeavesFree) {
    OrbitFixture o;
    auto* cam = o.orbit->GetComponent<engine::Camera>();
    o.orbit->viewArea = {0, 0.15f, 1, 0.65f};
    o.f.step();
    const engine::Vector3 v = cam->WorldToViewportPoint(o.avatar->transform()->position());
    EXPECT_NEAR(v.x, 0.5f, 1e-3);
    // The area runs from 0.15 to 0.80, so its middle is 0.15 + 0.65 / 2 = 0.475.
    EXPECT_NEAR(v.y, 0.475f, 1e-3);
    // The camera itself still looks at the avatar from its tilt: only the picture moves.
    EXPECT_NEAR(glm::length(o.offset()), 150, 1e-3);
}

TEST(OrbitCamera, WhatIsInReachStaysInTheFreeAreaAtEveryZoomTurnAndWindowShape) {
    // Upright, wide and very tall windows: the narrower side decides how far back the camera must
    // stand.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{720, 1600}}) {
        OrbitFixture o(sized(w, h));
        auto* cam = o.orbit->GetComponent<engine::Camera>();
        o.orbit->viewArea = {0, 0.13f, 1, 0.72f};
        o.orbit->keepInViewRadius = 31;
        o.orbit->keepInViewHeight = 15;
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        for (float yaw : {0.0f, 45.0f, 130.0f, 270.0f}) {
            o.orbit->yaw = yaw;
            for (int i = 0; i < 30; ++i) o.wheel(1);  // all the way in
            EXPECT_GE(o.orbit->viewDistance(), o.orbit->minDistance);
            expectInside(*o.orbit, *cam, o.avatar->transform()->position(), (shape + " zoomed in").c_str());
            for (int i = 0; i < 30; ++i) o.wheel(-1);
            expectInside(*o.orbit, *cam, o.avatar->transform()->position(), (shape + " zoomed out").c_str());
        }
        // Zooming in stops at the nearest distance that keeps it all in.
        if (o.orbit->fitDistance() > o.orbit->minDistance) {
            o.orbit->SetDistance(1);
            EXPECT_FLOAT_EQ(o.orbit->distance, o.orbit->fitDistance()) << shape;
            o.f.step();
            EXPECT_NEAR(glm::length(o.offset()), o.orbit->fitDistance(), 1e-2) << shape;
        }
    }
}
