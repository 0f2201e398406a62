// Numeric helpers and transform maths, as tables.
#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engine;

// The table holds results, not calls: each helper runs while `cases` is being built, and the loop
// only compares. `what` goes into the failure message, since a bare number would not tell which
// row failed.
TEST(Mathf, ScalarHelpers) {
    struct Case {
        const char* what;
        float got, want;
    };
    // DeltaAngle is the shortest signed turn: 350 to 10 gives 20, the way back gives -20, and an
    // exact half turn stays positive. 1080 is three full turns, so 90 remains. Repeat(-1, 3) lands
    // in the range at 2 instead of staying negative, and PingPong(3, 2) has gone 1 past the end
    // and come back to 1.
    const Case cases[] = {
        {"Lerp clamps", Mathf::Lerp(0, 10, 1.5f), 10},
        {"Lerp middle", Mathf::Lerp(2, 4, 0.5f), 3},
        {"MoveTowards no overshoot", Mathf::MoveTowards(0, 1, 5), 1},
        {"MoveTowards step", Mathf::MoveTowards(0, 1, 0.25f), 0.25f},
        {"MoveTowards down", Mathf::MoveTowards(1, 0, 0.25f), 0.75f},
        {"DeltaAngle wraps", Mathf::DeltaAngle(350, 10), 20},
        {"DeltaAngle negative", Mathf::DeltaAngle(10, 350), -20},
        {"DeltaAngle half turn", Mathf::DeltaAngle(0, 180), 180},
        {"DeltaAngle large", Mathf::DeltaAngle(1080, 90), 90},
        {"Repeat", Mathf::Repeat(7.5f, 3), 1.5f},
        {"Repeat negative", Mathf::Repeat(-1, 3), 2},
        {"PingPong up", Mathf::PingPong(1.5f, 2), 1.5f},
        {"PingPong down", Mathf::PingPong(3, 2), 1},
        {"Clamp", Mathf::Clamp(5.0f, 0.0f, 2.0f), 2},
        {"InverseLerp", Mathf::InverseLerp(10, 20, 15), 0.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    // 1e-7 is less than a float step at 1 but more than half of one, so the sum rounds up to the
    // next float and the two arguments really differ.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // 2.5 and 3.5 are exact in binary, so both are true ties; rounding halves up would give 3 for
    // the first.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2) << "halves go to even";
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    // `v` is the velocity that SmoothDamp reads and updates, so the same variable has to be passed
    // through the whole run. 600 steps of 1/60 s make 10 s, over thirty times the smooth time.
    float v = 0, x = 0;
    float maxSeen = 0;
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 1.0f / 60);
        // The peak is kept because the final value alone would hide an overshoot that had settled
        // again.
        maxSeen = std::max(maxSeen, x);
    }
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_LE(maxSeen, 10.0f);
    float av = 0, a = 350;
    for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 10, av, 0.2f, Mathf::Infinity, 1.0f / 60);
    EXPECT_NEAR(Mathf::DeltaAngle(a, 10), 0, 1e-3) << "goes the short way through 0";
    // The angle is not wrapped: the short way from 350 to 10 ends near 370, while the long way
    // down would end near 10. DeltaAngle alone accepts both.
    EXPECT_GT(a, 359.0f);
}

TEST(Quat, EulerRoundTripAndAxes) {
    const Vector3 angles[] = {{0, 90, 0}, {30, 45, 10}, {-20, 200, 5}, {0, 0, 90}, {80, 10, 0}};
    for (auto a : angles) {
        Quaternion q = Quat::Euler(a);
        // Rotations are compared, not angles, because different triples can mean the same turn: a
        // pitch of -20 may come back as 340.
        Quaternion back = Quat::Euler(Quat::ToEuler(q));
        EXPECT_LT(Quat::Angle(q, back), 0.01f) << a.x << "," << a.y << "," << a.z;
    }
    Vector3 f = Quat::Euler(0, 90, 0) * Vector3{0, 0, 1};
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    Vector3 down = Quat::Euler(90, 0, 0) * Vector3{0, 0, 1};
    EXPECT_NEAR(down.y, -1, 1e-6) << "pitching +90 looks down";
}

TEST(TransformMath, WorldAndLocalThroughParents) {
    testing_support::SceneFixture fx;
    auto* parent = GameObject::Create("P");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->localRotation = Quat::Euler(0, 90, 0);
    parent->transform()->localScale = {2, 2, 2};
    auto* child = GameObject::Create("C", parent->transform());
    // The parent scales (0, 0, 1) to (0, 0, 2), its yaw of 90 turns that to (2, 0, 0), and its
    // position makes x = 12.
    child->transform()->localPosition = {0, 0, 1};
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(parent->transform()->InverseTransformPoint(p).z, 1, 1e-5);
    // The new world point is 5 above the parent, whose scale of 2 halves that to a local y of 2.5.
    child->transform()->setPosition({10, 5, 0});
    EXPECT_NEAR(child->transform()->localPosition.y, 2.5f, 1e-5);
    // Reparenting keeps the world pose.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().y, 5, 1e-5);
    // The child's own scale was 1; the former parent's 2 moves into it so that the world size
    // stays.
    EXPECT_NEAR(child->transform()->localScale.x, 2, 1e-5);
    auto* looker = GameObject::Create("L");
    looker->transform()->LookAt(Vector3{5, 0, 0});
    EXPECT_NEAR(looker->transform()->forward().x, 1, 1e-5);
    EXPECT_NEAR(looker->transform()->right().z, -1, 1e-5);
    EXPECT_NEAR(looker->transform()->eulerAngles().y, 90, 1e-3);
}

// The per-pass matrix is kept between passes: every change that moves an object in the world
// (its own values, a parent's, a new parent, no parent) must give the fresh matrix.
TEST(TransformMath, PassMatrixFollowsEveryChangeBetweenPasses) {
    testing_support::SceneFixture fx;
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* child = GameObject::Create("C", a->transform());
    Transform* t = child->transform();
    t->localPosition = {0, 0, 1};
    // Asks under a new pass on every call, then compares all 16 elements with the matrix computed
    // directly from the transforms.
    auto agrees = [&](const char* step) {
        const Matrix4& cached = t->localToWorldForPass(Transform::NewPass());
        const Matrix4 fresh = t->localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(cached[c][r], fresh[c][r], 1e-5) << step;
    };
    agrees("first pass");
    const uint64_t still = t->passMatrixVersion();
    agrees("nothing changed");
    EXPECT_EQ(t->passMatrixVersion(), still) << "an unchanged matrix is kept";
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other, so their order matters. SetParent gets false to keep the
    // local values, which lets the new parent move the object. When the grandparent appears, `b`
    // is still untouched, so the version is what shows that the change of parent was noticed.
    const std::vector<Step> steps = {
        {"own position", [&] { t->localPosition = {3, 1, 2}; }},
        {"own rotation", [&] { t->localRotation = Quat::Euler(0, 45, 0); }},
        {"own scale", [&] { t->localScale = {2, 1, 1}; }},
        {"parent position", [&] { a->transform()->localPosition = {10, 0, 0}; }},
        {"parent rotation", [&] { a->transform()->localRotation = Quat::Euler(30, 0, 0); }},
        {"grandparent appears", [&] { a->transform()->SetParent(b->transform(), false); }},
        {"grandparent moves", [&] { b->transform()->localScale = {3, 3, 3}; }},
        {"another parent", [&] { t->SetParent(b->transform(), false); }},
        {"no parent", [&] { t->SetParent(nullptr, false); }},
    };
    for (const auto& s : steps) {
        const uint64_t before = t->passMatrixVersion();
        s.change();
        agrees(s.name);
        EXPECT_NE(t->passMatrixVersion(), before) << s.name;
    }
}
