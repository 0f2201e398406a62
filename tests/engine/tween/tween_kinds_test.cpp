// What each kind of tween changes, and how: axes, spaces, rotation modes, values, paths.
#include "tween_fixture.h"

#include "engine/math/mathf.h"

#include <glm/geometric.hpp>

using namespace engine;

namespace {
// Compares component by component, so a failure names the axis that is off. The tolerance absorbs
// rounding in rotations and world-space sums; tests use EXPECT_EQ instead where a tween must land
// exactly on its end value.
void expectNearVector(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TweenTest, LocalMoveAndSingleAxisMovesLeaveTheRestAlone) {
    Transform* parent = make("Parent");
    parent->setPosition({10, 0, 0});
    Transform* child = make("Child", parent);
    child->localPosition = {1, 1, 1};
    // The target is in the parent's space: with the parent at x = 10, local (0, 2, 0) is world
    // (10, 2, 0), which the test checks in both spaces.
    Tween::LocalMove(child, {0, 2, 0}, 0.5f);
    Transform* panel = make("Panel");
    panel->setPosition({3, -4, 5});
    Tween::MoveY(panel, 0, 0.2f);
    // Six frames are 0.1 s, half of the 0.2 s MoveY, so the outside change to x below lands while
    // that tween is still running.
    step(6);
    // Something else moving the other axes meanwhile is not undone by the axis tween.
    panel->setPosition({7, panel->position().y, 5});
    // Brings the total to 30 frames, which is the last frame of the 0.5 s LocalMove; MoveY ended
    // long before, at frame 12.
    step(24);
    EXPECT_EQ(child->localPosition, Vector3(0, 2, 0));
    expectNearVector(child->position(), {10, 2, 0});
    EXPECT_EQ(panel->position(), Vector3(7, 0, 5));
}

TEST_F(TweenTest, RelativeAndFromValues) {
    Transform* bone = make("Bone");
    bone->setPosition({1, 1, 1});
    // Relative makes 0.6 an offset from the start: 1 + 0.6 = 1.6. The 0.8 s take 48 frames.
    Tween::MoveY(bone, 0.6f, 0.8f).SetRelative();
    Transform* button = make("Button");
    button->localScale = {2, 2, 2};
    // From zero to the size it has now.
    Tween::Scale(button, 0.0f, 0.5f).From();
    // From() applies the given value at once, before a frame has run, and the scale of 2 held
    // until then becomes the end value.
    EXPECT_EQ(button->localScale, Vector3(0, 0, 0));
    step(48);
    EXPECT_EQ(bone->position(), Vector3(1, 1.6f, 1));
    EXPECT_EQ(button->localScale, Vector3(2, 2, 2));
}

TEST_F(TweenTest, BeyondThreeSixtyTravelsTheFullAngleWhileFastTakesTheShortestWay) {
    Transform* beyond = make("Beyond");
    Transform* fast = make("Fast");
    beyond->setEulerAngles({0, 10, 0});
    fast->setEulerAngles({0, 10, 0});
    Tween::Rotate(beyond, {0, 350, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tween::Rotate(fast, {0, 350, 0}, 1.0f).SetEase(Ease::Linear);
    // Beyond covers 350 - 10 = 340 degrees, so half way it has turned 170 and stands at 10 + 170 =
    // 180. Fast covers -20 degrees and stands at 10 - 10 = 0.
    step(30);
    // Half way: 180 the long way round, 0 the short way (10 → −10).
    expectNearVector(beyond->forward(), {0, 0, -1});
    expectNearVector(fast->forward(), {0, 0, 1});
    step(30);
    expectNearVector(beyond->forward(), fast->forward());
    // The heading is the same as -10 degrees, but the Euler angle reads back as 350.
    EXPECT_NEAR(beyond->eulerAngles().y, 350, 1e-3f);

    // Two whole turns end where they began but pass through every heading on the way.
    Transform* spinner = make("Spinner");
    Tween::LocalRotate(spinner, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Transform* still = make("Still");
    Tween::LocalRotate(still, {0, 720, 0}, 1.0f).SetEase(Ease::Linear);
    // A quarter of 720 is 180, so the spinner faces backwards. The default mode sees no difference
    // between 0 and 720 degrees and does not turn.
    step(15);
    expectNearVector(spinner->forward(), {0, 0, -1});
    expectNearVector(still->forward(), {0, 0, 1});
    step(45);
    expectNearVector(spinner->forward(), {0, 0, 1});
}

TEST_F(TweenTest, LookAtAboutTheVerticalAxisOnlyKeepsPitchAndRoll) {
    Transform* cat = make("Cat");
    cat->setPosition({0, 0, 0});
    cat->setEulerAngles({20, 0, 0});
    // The target lies 5 along x and 9 up. With the Y constraint the height is ignored and only the
    // direction along +x counts, which is a yaw of 90; the pitch of 20 must survive.
    Tween::LookAt(cat, {5, 9, 0}, 1.0f, AxisConstraint::Y);
    step(60);
    Vector3 e = cat->eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 90, 1e-3f);
    // Compared as an angle difference because a roll just below zero may read back as nearly 360.
    EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0), 0, 1e-3f);
}

TEST_F(TweenTest, GenericValueTweensThroughGettersSettersAndOwnedFields) {
    struct Light : Component {
        float intensity = 0.2f;
    };
    Light* light = GameObject::Create("Light")->AddComponent<Light>();
    // The field itself is handed over, without accessors. Linear from 0.2 to 1.0 over 30 frames
    // gives 0.2 + 0.8 / 2 = 0.6 after 15.
    Tween::Float(light, light->intensity, 1.0f, 0.5f).SetEase(Ease::Linear);

    float volume = 1;
    // The lambdas capture locals by reference, so those locals must outlive the tweens; the last
    // one ends at frame 60, inside this test. After 30 frames the volume is 1 - 0.7 / 2 = 0.65.
    Tween::Float([&] { return volume; }, [&](float v) { volume = v; }, 0.3f, 1.0f).SetEase(Ease::Linear);

    Color tint = Color::white();
    Tween::Color([&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 0.5f, 1, 0.25f}, 0.5f);
    Color label{0.1f, 0.2f, 0.3f, 0};
    Tween::Alpha([&] { return label; }, [&](Color c) { label = c; }, 1.0f, 0.5f).SetEase(Ease::Linear);

    step(15);
    EXPECT_NEAR(light->intensity, 0.6f, 1e-4f);
    EXPECT_NEAR(label.a, 0.5f, 1e-4f);
    // Exact on purpose: an alpha tween must hand the other channels back unchanged.
    EXPECT_EQ(label.r, 0.1f);
    step(15);
    EXPECT_EQ(light->intensity, 1.0f);
    EXPECT_EQ(tint, (Color{0, 0.5f, 1, 0.25f}));
    EXPECT_EQ(label, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_NEAR(volume, 0.65f, 1e-4f);
    step(30);
    EXPECT_EQ(volume, 0.3f);
}

TEST_F(TweenTest, MissingTargetsOrAccessorsStartNoTween) {
    // Remembers where the log stands, so the searches below look only at lines written from here
    // on.
    size_t mark = Log::Count();
    EXPECT_FALSE(Tween::Move(nullptr, {1, 1, 1}, 1).IsActive());
    // Both the target and the setter are missing here; the handle that comes back is inactive.
    EXPECT_FALSE(Tween::Float(nullptr, [] { return 0.0f; }, {}, 1, 1).IsActive());
    EXPECT_FALSE(Tween::Path(make(), {}, 1).IsActive());
    EXPECT_TRUE(Log::Contains("Tween::Move on a missing target", mark));
    EXPECT_TRUE(Log::Contains("Tween::Path without way-points", mark));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CatmullRomPathPassesThroughEveryPointAtConstantSpeed) {
    Transform* cam = make("Camera");
    cam->setPosition({0, 0, 0});
    const std::vector<Vector3> points{{4, 0, 0}, {4, 0, 4}, {8, 2, 4}};
    Tween::Path(cam, points, 1.0f).SetEase(Ease::Linear);
    // Holds, for each way-point, the smallest distance seen so far; it starts huge so that the
    // first frame replaces it.
    std::vector<float> closest(points.size(), 1e9f);
    Vector3 last = cam->position();
    std::vector<float> steps;
    for (int i = 0; i < 60; ++i) {
        step(1);
        for (size_t k = 0; k < points.size(); ++k)
            closest[k] = std::min(closest[k], glm::length(cam->position() - points[k]));
        steps.push_back(glm::length(cam->position() - last));
        last = cam->position();
    }
    EXPECT_EQ(cam->position(), Vector3(8, 2, 4));
    // Every frame covers about the same stretch of the curve.
    EXPECT_LT(closest[0], 0.25f);
    // The straight distances add up to 4 + 4 + 4.47, about 12.5 units, so a frame covers at least
    // 0.2 and may step over a point without landing on it. The third point needs no such check, as
    // the end position is compared exactly.
    EXPECT_LT(closest[1], 0.25f);
    // The last frame's step is left out of the comparison; among the others the longest may exceed
    // the shortest by less than a tenth.
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end() - 1);
    EXPECT_LT(*hi / *lo, 1.1f);
}

TEST_F(TweenTest, TwoPointLocalPathIsAStraightLineAndCanLookAhead) {
    Transform* parent = make("Room");
    parent->setPosition({0, 5, 0});
    Transform* cam = make("Camera", parent);
    // One way-point plus the current local position makes the two points. The room's offset of 5
    // in y must not show up in the local results.
    Tween::LocalPath(cam, {{0, 0, 10}}, 1.0f, {.lookAhead = 0.05f}).SetEase(Ease::Linear);
    step(30);
    expectNearVector(cam->localPosition, {0, 0, 5}, 1e-3f);
    expectNearVector(cam->forward(), {0, 0, 1});
    step(30);
    EXPECT_EQ(cam->localPosition, Vector3(0, 0, 10));
}
