#include "physics_fixture.h"

namespace physics_test {
namespace {

class CharacterControllers : public PhysicsFixture {
protected:
    // Walks for `seconds` at `speed` along +z.
    void walk(CharacterController* cc, float seconds, float speed = 2) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            cc->SimpleMove({0, 0, speed});
            step(1);
        }
    }
};

CharacterController* walker(const Vector3& at) {
    auto* cc = object("Walker", at)->AddComponent<CharacterController>();
    cc->radius = 0.5f;
    cc->height = 2;
    // Half the height below a centre at 1 is 0, so the tests can read position().y as the height
    // of the feet.
    cc->center = {0, 1, 0};  // feet at the object's position
    cc->stepOffset = 0.3f;
    cc->slopeLimit = 45;
    return cc;
}

TEST_F(CharacterControllers, FallsToTheGroundAndStandsOnIt) {
    ground();
    CharacterController* cc = walker({0, 3, 0});
    EXPECT_FALSE(cc->isGrounded());
    walk(cc, 1.5f, 0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, 0, 0.03f);
    walk(cc, 1);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().z, 2, 0.05f);
    EXPECT_NEAR(cc->transform()->position().y, 0, 0.03f);
}

TEST_F(CharacterControllers, StopsAtWallsAndSlidesAlongThem) {
    ground();
    box("Wall", {0, 1, 3}, {10, 2, 1});  // near face at z = 2.5
    CharacterController* cc = walker({0, 0, 0});
    walk(cc, 2);
    EXPECT_NEAR(cc->transform()->position().z, 2.0f, 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
    // Walking diagonally into it keeps the sideways part of the motion.
    for (int i = 0; i < 60; ++i) {
        cc->SimpleMove({2, 0, 2});
        step(1);
    }
    EXPECT_NEAR(cc->transform()->position().z, 2.0f, 0.05f);
    EXPECT_GT(cc->transform()->position().x, 1.5f);
}

TEST_F(CharacterControllers, ClimbsStepsUpToStepOffsetOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        // Boots the engine again for each case, so the scene is built anew and no pointer from the
        // case before may be used.
        SetUp();
        ground();
        box("Step", {0, c.stepHeight / 2, 4}, {10, c.stepHeight, 4});  // from z = 2 on
        CharacterController* cc = walker({0, 0, 0});
        walk(cc, 2.5f);
        const Vector3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_GT(p.z, 2.5f) << c.stepHeight;
            EXPECT_NEAR(p.y, c.stepHeight, 0.03f) << c.stepHeight;
        } else {
            // Blocked by the step's face at z = 2, less the radius.
            EXPECT_NEAR(p.z, 1.5f, 0.05f) << c.stepHeight;
            EXPECT_NEAR(p.y, 0, 0.03f) << c.stepHeight;
        }
    }
}

TEST_F(CharacterControllers, SlopesSteeperThanTheLimitAreNotClimbed) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{20, true}, Case{60, false}}) {
        SetUp();
        ground();
        // Its surface starts on the ground at z = 2 and rises towards +z.
        GameObject* pivot = object("Pivot", {0, 0, 2});
        // A positive pitch looks down, so the angle is negated to make +z rise.
        pivot->transform()->setEulerAngles({-c.degrees, 0, 0});
        GameObject* ramp = object("Ramp", {0, 0, 0}, pivot->transform());
        // Overrides the world position that `object` set. Half the thickness down and half the
        // length forward puts the start of the top surface on the pivot.
        ramp->transform()->localPosition = {0, -0.1f, 4};
        ramp->AddComponent<BoxCollider>()->size = {10, 0.2f, 8};
        CharacterController* cc = walker({0, 0, 0});
        walk(cc, 3);
        if (c.climbs) EXPECT_GT(cc->transform()->position().y, 0.5f) << c.degrees;
        else EXPECT_LT(cc->transform()->position().y, 0.35f) << c.degrees;
    }
}

TEST_F(CharacterControllers, PassesThroughCollidersOnItsExcludedLayersOnly) {
    ground();
    constexpr int kTapLayer = 8;
    // A tap box of its own (a child, on the excluded layer) and a wall on it, then a wall that is not.
    CharacterController* cc = walker({0, 0, 0});
    cc->excludeLayers = 1 << kTapLayer;
    BoxCollider* own = box("OwnTapBox", {0, 1, 0.4f}, {1.2f, 1.5f, 1.2f});
    own->transform()->SetParent(cc->transform(), true);
    own->gameObject()->layer = kTapLayer;
    box("Curtain", {0, 1, 2}, {10, 2, 0.2f})->gameObject()->layer = kTapLayer;
    box("Wall", {0, 1, 5}, {10, 2, 1});  // near face at z = 4.5
    walk(cc, 3);
    EXPECT_NEAR(cc->transform()->position().z, 4.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    // Without the mask the curtain stops it.
    CharacterController* plain = walker({-3, 0, 0});
    walk(plain, 2);
    EXPECT_LT(plain->transform()->position().z, 1.5f);
}

}  // namespace
}  // namespace physics_test
