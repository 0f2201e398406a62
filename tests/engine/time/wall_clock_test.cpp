// The manual clock stays within the instants it can name, and time zones are checked against
// the TZ database rather than silently read as UTC.
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

TEST(WallClock, ManualTimeSaturatesInsteadOfOverflowing) {
    WallClock::UseManual(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(WallClock::NowEpoch(), WallClock::kLatestEpoch);
    WallClock::Advance(1e300);
    WallClock::Advance(1e300);
    EXPECT_GE(WallClock::NowEpoch(), WallClock::kLatestEpoch);
    EXPECT_TRUE(std::isfinite(WallClock::NowSeconds()));
    WallClock::Set(-5);
    EXPECT_EQ(WallClock::NowEpoch(), WallClock::kEarliestEpoch);
    WallClock::Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(WallClock::NowEpoch(), WallClock::kEarliestEpoch);
    WallClock::Set(1767225600);
    WallClock::Advance(1.5);
    EXPECT_EQ(WallClock::NowEpoch(), 1767225601);
    WallClock::UseReal();
}

TEST(WallClock, KnowsTheTimeZonesOfTheDatabase) {
    for (const char* zone : {"", "UTC", "Europe/Vaduz", "America/New_York"}) EXPECT_TRUE(WallClock::IsKnownTimeZone(zone)) << zone;
    for (const char* zone : {"Not/AZone", "Europe", "../../etc/passwd", "/usr/share/zoneinfo/UTC", "Europe/Vaduz/", "tzdata.zi"})
        EXPECT_FALSE(WallClock::IsKnownTimeZone(zone)) << zone;
}

}  // namespace
}  // namespace engine
