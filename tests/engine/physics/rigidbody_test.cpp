/*
 * Checks how a body's velocity and pose change under forces, gravity, drag, constraints and direct
 * moves. Bodies start in mid-air with gravity and angular drag off, so a test sees the effect it
 * switches on. Two tests call Physics::Simulate to run exactly one step, while the others run
 * frames of 1/60 s that are turned into fixed steps, with the remainder carried over. Expected
 * values are worked out per step, so a change to the step length or the frame counts changes them
 * too.
 */
#include "physics_fixture.h"

#include "engine/time/time.h"

namespace physics_test {
namespace {

using Rigidbodies = PhysicsFixture;

// The height leaves room to fall, and x keeps several bodies in one test from touching.
Rigidbody* floatingBody(float mass, float x = 0) {
    SphereCollider* s = ball("Body", {x, 10, 0}, 0.5f);
    auto* rb = s->GetComponent<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = false;
    rb->angularDrag = 0;
    return rb;
}

struct ForceCase {
    ForceMode mode;
    float expectedSpeed;  // after one 0.02 s step, 10 units pushed on a body of mass 2
};

TEST_F(Rigidbodies, ForceModesScaleByMassAndStep) {
    // With a push of 10, mass 2 and a step of 0.02 the speeds are 0.1, 0.2, 5 and 10: the first
    // two modes scale with the step, and Force and Impulse divide by the mass.
    const ForceCase cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const ForceCase& c : cases) {
        Rigidbody* rb = floatingBody(2);
        rb->AddForce({10, 0, 0}, c.mode);
        Physics::Simulate(0.02f);
        EXPECT_NEAR(rb->velocity.x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        Physics::Simulate(0.02f);
        EXPECT_NEAR(rb->velocity.x, c.expectedSpeed, 1e-4f) << "a push lasts one step only";
        // The next case puts its body in the same place, so this one has to be gone or the two
        // would collide.
        Destroy(rb->gameObject());
        step(1);
    }
}

TEST_F(Rigidbodies, TorqueVelocityChangeSpinsAtOnce) {
    Rigidbody* rb = floatingBody(1);
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    Physics::Simulate(0.02f);
    EXPECT_NEAR(rb->angularVelocity.y, 3, 1e-4f);
    // 3 rad/s over 0.02 s is 0.06 rad, about 3.4 degrees, well over the limit of 1.
    EXPECT_GT(Quat::Angle(rb->transform()->rotation(), Quat::Identity()), 1.0f);
}

TEST_F(Rigidbodies, GravityDragAndFrozenAxes) {
    Rigidbody* falling = floatingBody(1);
    falling->useGravity = true;
    Rigidbody* dragged = floatingBody(1, 100);
    dragged->drag = 5;
    dragged->velocity = {10, 0, 0};
    Rigidbody* pinned = floatingBody(1, -100);
    pinned->useGravity = true;
    pinned->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    pinned->velocity = {1, 0, 0};
    pinned->AddTorque({0, 0, 5}, ForceMode::VelocityChange);

    step(60);  // 50 steps
    EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
    // Drag takes a fixed share in each step: 1 - 5 * 0.02 = 0.9 of the speed is left, and 0.9 to
    // the power of 50 brings 10 down to about 0.05.
    EXPECT_NEAR(dragged->velocity.x, 10 * std::pow(1 - 5 * 0.02f, 50), 1e-3f);
    EXPECT_FLOAT_EQ(pinned->transform()->position().y, 10);
    EXPECT_NEAR(pinned->transform()->position().x, -100 + 1, 1e-3f);
    EXPECT_NEAR(Quat::Angle(pinned->transform()->rotation(), Quat::Identity()), 0, 1e-3f);

    Physics::gravity = {0, 0, 0};
    // Without gravity the body would keep the speed it has gained, so it is stopped first; any
    // speed afterwards would come from leftover gravity.
    falling->velocity = {0, 0, 0};
    step(30);
    EXPECT_EQ(falling->velocity, Vector3(0, 0, 0));
}

TEST_F(Rigidbodies, KinematicBodiesIgnoreGravityAndFollowMoveCalls) {
    Rigidbody* rb = floatingBody(1);
    rb->useGravity = true;
    rb->isKinematic = true;
    step(30);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 10, 0));
    rb->MovePosition({1, 2, 3});
    rb->MoveRotation(Quat::Euler(0, 90, 0));
    // A move takes effect in a fixed step, and two frames, 0.033 s, are sure to contain one.
    step(2);
    EXPECT_EQ(rb->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 90, 1e-3f);

    // Made dynamic again, it falls from where it is.
    rb->isKinematic = false;
    step(12);
    EXPECT_LT(rb->transform()->position().y, 2);
}

TEST_F(Rigidbodies, FixedStepsFollowFrameTimeAndAreCapped) {
    Rigidbody* rb = floatingBody(1);
    rb->useGravity = true;
    step(3);  // 0.05 s: two steps
    EXPECT_NEAR(rb->velocity.y, -9.81f * 0.04f, 1e-4f);
    Time::setFixedDeltaTime(0.01f);
    step(3);  // 0.05 s more and the earlier 0.01 left over: six steps of 0.01
    EXPECT_NEAR(rb->velocity.y, -9.81f * (0.04f + 0.06f), 1e-4f);
    // A frame needing 17 steps of 0.001 runs the cap and drops the rest.
    Time::setFixedDeltaTime(0.001f);
    // The speed gained counts the steps, as each adds -9.81 * 0.001.
    const float before = rb->velocity.y;
    step(1);
    EXPECT_NEAR(rb->velocity.y - before, -9.81f * 0.001f * Physics::kMaxStepsPerFrame, 1e-4f);
    step(1);
    EXPECT_NEAR(rb->velocity.y - before, -9.81f * 0.001f * 2 * Physics::kMaxStepsPerFrame, 1e-4f);
}

TEST_F(Rigidbodies, GameMovesOfADynamicBodyTeleportIt) {
    Rigidbody* rb = floatingBody(1);
    rb->velocity = {1, 0, 0};
    step(2);
    rb->transform()->setPosition({50, 0, 0});
    // The first two frames ran one step and left 0.013 s over. These two bring the total to 0.047
    // s, which gives two steps and 2 * 0.02 units at speed 1.
    step(2);
    EXPECT_NEAR(rb->transform()->position().x, 50.04f, 1e-3f);  // two steps on from there
    EXPECT_NEAR(rb->velocity.x, 1, 1e-5f);
}

}  // namespace
}  // namespace physics_test
