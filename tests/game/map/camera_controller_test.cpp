/*
 * Drives two camera components frame by frame: one changes its height by a two-finger pinch and
 * keeps facing a target, the other turns to a target as it moves. ZoomFixture builds a small scene
 * for the first, and its pinch queues touch events and steps the scene so that the controller sees
 * them in separate frames. The tests then compare the camera's height and forward direction with
 * worked values. Queued events are followed by a step before anything is checked.
 */
#include "game/map/camera_controller.h"

#include "engine/input/input.h"
#include "game/map/supply_camera_controller.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::Input;
using engine::InputEvent;
using game::CameraController;

// Members are built in declaration order, so the scene in f exists before the two Create calls
// below it run.
struct ZoomFixture {
    testing_support::SceneFixture f;
    engine::GameObject* target = engine::GameObject::Create("Target");
    engine::GameObject* camObject = engine::GameObject::Create("CloseCamera");
    CameraController* zoom = nullptr;
    explicit ZoomFixture(float height) {
        target->transform()->setPosition({0, 0, 50});
        camObject->transform()->setPosition({0, height, 0});
        auto* cam = camObject->AddComponent<engine::Camera>();
        // Built inactive, as a scene builder fills it before it wakes.
        auto* holder = engine::GameObject::Create("Zoom");
        holder->SetActive(false);
        zoom = holder->AddComponent<CameraController>();
        zoom->thisCamera = cam;
        zoom->traget = target->transform();
        // Waking the holder comes after both references are set, and the step after it gives the
        // controller one frame before a test looks.
        holder->SetActive(true);
        f.step();
    }
    float height() const { return camObject->transform()->position().y; }
    // Measures against the fixed point {0, 0, 50}, not the target's present position; a dot
    // product over 0.9999 means less than one degree off.
    bool looksAtTarget() const {
        engine::Vector3 to = glm::normalize(engine::Vector3{0, 0, 50} - camObject->transform()->position());
        return glm::dot(camObject->transform()->forward(), to) > 0.9999f;
    }
    // Fingers at `from` apart, then `to` apart in the next frame.
    void pinch(float from, float to, int fingers = 2) {
        using T = InputEvent::Type;
        Input::Enqueue({T::TouchDown, 0, {270 - from / 2, 480}});
        Input::Enqueue({T::TouchDown, 1, {270 + from / 2, 480}});
        if (fingers == 3) Input::Enqueue({T::TouchDown, 2, {270, 600}});
        // A one-finger pinch presses finger 1 and lifts it before the same frame, which leaves
        // finger 0 alone for the move.
        if (fingers == 1) Input::Enqueue({T::TouchUp, 1, {270 + from / 2, 480}});
        f.step();
        Input::Enqueue({T::TouchMove, 0, {270 - to / 2, 480}});
        if (fingers > 1) Input::Enqueue({T::TouchMove, 1, {270 + to / 2, 480}});
        f.step();
        // The fingers lift where they are, as real ones do.
        Input::Enqueue({T::TouchUp, 0, {270 - to / 2, 480}});
        if (fingers > 1) Input::Enqueue({T::TouchUp, 1, {270 + to / 2, 480}});
        if (fingers == 3) Input::Enqueue({T::TouchUp, 2, {270, 600}});
        f.step(2);
    }
};

TEST(CameraController, PinchHeightRuleAndClamp) {
    struct Case {
        float height, from, to;
        float expected;
    };
    // Spreading the fingers lowers the camera by half a unit per pixel; closing them raises it.
    const Case cases[] = {
        {50, 100, 140, 30},  // spread by 40 px: 20 units down
        {16, 100, 110, 15},  // would go to 11: stops at 15
        {68, 110, 100, 69},  // would go to 73: stops at 69
        {40, 120, 100, 50},
    };
    for (const auto& c : cases) {
        ZoomFixture z(c.height);
        z.pinch(c.from, c.to);
        EXPECT_FLOAT_EQ(z.height(), c.expected) << "from " << c.height;
        EXPECT_TRUE(z.looksAtTarget());
    }
}

TEST(CameraController, OneOrThreeTouchesLeaveTheHeightButStillLookAtTheTarget) {
    for (int fingers : {1, 3}) {
        ZoomFixture z(40);
        // Undoes the aim: from height 40 the unturned forward axis gives a dot of about 0.78, so
        // the check passes only if the controller turns the camera again.
        z.camObject->transform()->setRotation({1, 0, 0, 0});
        z.pinch(100, 160, fingers);
        EXPECT_FLOAT_EQ(z.height(), 40) << fingers << " touches";
        EXPECT_TRUE(z.looksAtTarget()) << fingers << " touches";
    }
}

TEST(CameraController, TargetIsReadOnceOnCreation) {
    ZoomFixture z(40);
    z.target->transform()->setPosition({100, 0, 0});
    z.f.step();
    EXPECT_TRUE(z.looksAtTarget());  // still the point of creation
}

TEST(SupplyCameraController, TurnsTowardsTheMovingTarget) {
    testing_support::SceneFixture f;
    auto* target = engine::GameObject::Create("Marker");
    auto* cam = engine::GameObject::Create("CloseUp");
    auto* look = cam->AddComponent<game::SupplyCameraController>();
    look->target = target->transform();
    target->transform()->setPosition({10, 0, 10});
    f.step();
    EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(engine::Vector3{10, 0, 10})), 0.9999f);
    // Once disabled, the component must leave the old facing; the new direction is at right angles
    // to it, a dot of 0.
    look->setEnabled(false);
    target->transform()->setPosition({-10, 0, 10});
    f.step();
    EXPECT_GT(glm::dot(cam->transform()->forward(), glm::normalize(engine::Vector3{10, 0, 10})), 0.9999f);
}

}  // namespace
