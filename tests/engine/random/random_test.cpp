/*
 * Checks the bounds and repeatability of the random numbers and the conversions of the wall clock.
 * Both work through static calls on shared state, so the random tests set a seed before drawing
 * and the clock tests choose their own time source or zone.
 */
#include "engine/random/random.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;

TEST(Random, RangeBounds) {
    Random::InitState(7);
    std::set<int> ints;
    // Start at the wrong ends so that the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        int r = Random::Range(3, 7);
        ASSERT_GE(r, 3);
        ASSERT_LT(r, 7) << "the integer maximum is exclusive";
        ints.insert(r);
        float v = Random::value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float fr = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(fr, -2.0f);
        ASSERT_LE(fr, 2.0f);
    }
    // Exactly 3, 4, 5 and 6 must have turned up.
    EXPECT_EQ(ints.size(), 4u);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // A maximum at or below the minimum gives back the minimum.
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    // The span between these limits does not fit in an int32_t, so computing it in 32-bit signed
    // arithmetic would overflow.
    EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
    for (int i = 0; i < 1000; ++i) {
        auto c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        auto s = Random::onUnitSphere();
        ASSERT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 1.0f, 1e-5);
    }
}

TEST(Random, SameSeedSameDraws) {
    Random::InitState(42);
    int a[5];
    for (int& v : a) v = Random::Range(0, 1000000);
    Random::InitState(42);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000000), v);
}

TEST(WallClock, Epoch32WrapsAndManualTimeAdvancesInTicks) {
    struct Case {
        int64_t seconds;
        int32_t stamp;
    };
    const Case cases[] = {
        {1767225600, 1767225600},
        {INT32_MAX, INT32_MAX},
        {int64_t{INT32_MAX} + 1, INT32_MIN},
        {int64_t{1} << 32, 0},
        {-1, -1},
    };
    // Only the low 32 bits are kept: one past INT32_MAX becomes INT32_MIN, and 2^32 becomes 0.
    for (auto c : cases) EXPECT_EQ(WallClock::ToEpoch32(c.seconds), c.stamp) << c.seconds;

    WallClock::UseManual(int64_t{INT32_MAX});
    // 1/60 has no exact double, so plain adding could end just beside the full second; the count
    // must still come out whole.
    for (int i = 0; i < 60; ++i) WallClock::Advance(1.0 / 60);
    EXPECT_EQ(WallClock::NowEpoch(), int64_t{INT32_MAX} + 1) << "60 ticks are exactly one second";
    EXPECT_EQ(WallClock::NowEpoch32(), INT32_MIN);
    WallClock::Advance(0.5);
    // The half second is not rounded up into the next one.
    EXPECT_EQ(WallClock::NowEpoch(), int64_t{INT32_MAX} + 1);
    // The clock is shared by the whole program, so the manual time must not outlive this test.
    WallClock::UseReal();
}

TEST(WallClock, LocalHourFollowsTheTimeZone) {
    WallClock::SetTimeZone("Asia/Tokyo");
    // The stamp is midnight UTC at a new year: Tokyo is nine hours ahead, New York five behind and
    // so still on the 31st.
    EXPECT_EQ(WallClock::LocalAt(1767225600).hour, 9);
    WallClock::SetTimeZone("America/New_York");
    LocalDate d = WallClock::LocalAt(1767225600);
    EXPECT_EQ(d.hour, 19);
    EXPECT_EQ(d.day, 31);
    WallClock::SetTimeZone("UTC");
    EXPECT_EQ(WallClock::LocalAt(1767225600).year, 2026);
}
