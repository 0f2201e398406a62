/*
 * Pins the easing curves to numbers by calling EvaluateEase directly, with no engine or tween
 * running. The checks go from the two ends of each curve, through a table of points between them,
 * to the optional third argument that sets the overshoot of the back curves.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

using engine::Ease;

// Equality is exact on purpose: a tween must land on its target. The plain exponential 2^(10(t -
// 1)) gives about 0.00098 at t = 0, so such a curve needs its ends handled apart.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (int i = 0; i < engine::kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(engine::EvaluateEase(e, 0), 0.0f) << engine::EaseName(e);
        EXPECT_EQ(engine::EvaluateEase(e, 1), 1.0f) << engine::EaseName(e);
    }
}

TEST(Ease, KnownValuesOfTheStandardCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Most in-out values at 0.25 are half the in-curve at 0.5, as in 0.234375 / 2 = 0.1171875 for
    // bounce. InOutBack is not, because its overshoot is scaled up.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.5f, 0.5f},        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},  {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InOutBounce, 0.5f, 0.5f},      {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 2e-6f)
            << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, BackOvershootIsAdjustable) {
    // With no overshoot the in-back curve is a plain cubic.
    EXPECT_NEAR(engine::EvaluateEase(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // More overshoot dips lower: 0.04 * (4 * 0.2 - 3) = -0.088, against about -0.046 by default.
    EXPECT_LT(engine::EvaluateEase(Ease::InBack, 0.2f, 3.0f), engine::EvaluateEase(Ease::InBack, 0.2f));
}
