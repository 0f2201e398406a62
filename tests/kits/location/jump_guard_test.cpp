#include "kits/location/jump_guard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using kits::location::JumpGuard;

engine::LocationFix fixAt(double lat, double lon) {
    engine::LocationFix f;
    f.latitude = lat;
    f.longitude = lon;
    return f;
}

struct Step {
    double lat, lon, time;
    bool taken;
};

void play(const std::vector<Step>& steps, const char* what) {
    JumpGuard guard;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(guard.Offer(fixAt(s.lat, s.lon), s.time).take, s.taken) << what << ", report " << i;
    }
}

TEST(JumpGuard, HoldsAJumpNoTravellerCanMakeUntilTheNextReportAgrees) {
    // A corrupt sentence with a valid checksum: the far point is held, then given up when the
    // receiver carries on where it was.
    play({{-27.2107, 153.0521, 0, true}, {27.19, -153.05, 1, false}, {-27.2108, 153.0520, 2, true},
          {-27.2109, 153.0519, 3, true}},
         "glitch");
    // Really elsewhere (moved by hand, or carried on a flight with the receiver off): taken once
    // the next report agrees.
    play({{47.1410, 9.5209, 0, true}, {48.2082, 16.3738, 1, false}, {48.2083, 16.3739, 2, true},
          {48.2084, 16.3740, 3, true}},
         "moved");
    // Two different jumps in a row: the second waits for its own confirmation.
    play({{47.1410, 9.5209, 0, true}, {0, 0, 1, false}, {48.2082, 16.3738, 2, false}, {48.2083, 16.3739, 3, true}},
         "two jumps");
}

TEST(JumpGuard, FollowsWalkersCarsAndPlanesAndLongSilences) {
    // 11 m in a second on foot, 200 m by air, a kilometre of settling noise, and 100 km after an
    // hour without reports: all taken.
    play({{47.1410, 9.5209, 0, true}, {47.1411, 9.5209, 1, true}, {47.1429, 9.5209, 2, true},
          {47.1519, 9.5209, 3, true}, {48.0519, 9.5209, 3603, true}},
         "travel");
    // The edge: 1 km of slack plus 300 m/s for the second between the two reports.
    play({{0, 0, 0, true}, {0, 0.0116, 1, true}}, "1.29 km in a second");
    play({{0, 0, 0, true}, {0, 0.0118, 1, false}}, "1.31 km in a second");
}

TEST(JumpGuard, TheVerdictSaysHowFarAndWhetherTheHeldFixWasGivenUpOrConfirmed) {
    JumpGuard guard;
    EXPECT_TRUE(guard.Offer(fixAt(0, 0), 0).take);
    const auto v = guard.Offer(fixAt(0, 0.0118), 1);
    EXPECT_FALSE(v.take);
    EXPECT_TRUE(guard.holding());
    EXPECT_NEAR(v.metres, 1312, 1);
    EXPECT_DOUBLE_EQ(v.seconds, 1);
    const auto back = guard.Offer(fixAt(0, 0.0001), 2);
    EXPECT_TRUE(back.take);
    EXPECT_TRUE(back.droppedHeld);
    EXPECT_FALSE(back.confirmed);
    EXPECT_FALSE(guard.holding());
    EXPECT_FALSE(guard.Offer(fixAt(0, 0.0300), 3).take);
    const auto there = guard.Offer(fixAt(0, 0.0301), 4);
    EXPECT_TRUE(there.take);
    EXPECT_TRUE(there.confirmed);
    EXPECT_NEAR(there.metres, 3336, 2);
}

}  // namespace
