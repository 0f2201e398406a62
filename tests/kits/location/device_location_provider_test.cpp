#include "kits/location/device_location_provider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using kits::location::DeviceLocationProvider;

engine::LocationFix at(double lat, double lon) {
    engine::LocationFix f;
    f.latitude = lat;
    f.longitude = lon;
    return f;
}

// About 1.11 m of latitude per 0.00001 degrees.
constexpr double kMetre = 0.0000090;

TEST(DeviceLocationProvider, ReportsAtMostEveryIntervalAndHoldsTheNewestFix) {
    DeviceLocationProvider p;
    std::vector<double> got;
    p.StartTracking(0.1, 0, [&](const engine::LocationFix& f) { got.push_back(f.latitude); });
    p.Offer(at(47.0, 9.5), 1.00);    // the first is told at once
    p.Offer(at(47.001, 9.5), 1.03);  // too soon: held
    p.Offer(at(47.002, 9.5), 1.06);  // too soon: replaces the held one
    p.Tick(1.09);
    ASSERT_EQ(got.size(), 1u);
    p.Tick(1.10);                    // the interval has passed: the newest is told
    ASSERT_EQ(got.size(), 2u);
    EXPECT_DOUBLE_EQ(got[1], 47.002);
    p.Tick(1.5);
    EXPECT_EQ(got.size(), 2u);       // nothing held, nothing told twice
    p.Offer(at(47.003, 9.5), 1.6);   // long enough after: told at once
    EXPECT_EQ(got.size(), 3u);
}

TEST(DeviceLocationProvider, ReportsOnlyFixesAtLeastTheDistanceApart) {
    DeviceLocationProvider p;
    std::vector<double> got;
    p.StartTracking(0.1, 5, [&](const engine::LocationFix& f) { got.push_back(f.latitude); });
    p.Offer(at(47.0, 9.5), 0);
    p.Offer(at(47.0 + 4 * kMetre, 9.5), 1);  // 3.6 m: not far enough
    p.Offer(at(47.0 + 6 * kMetre, 9.5), 2);  // 5.4 m: told
    p.Offer(at(47.0 + 6 * kMetre, 9.5), 2.01);  // the same again: not told
    ASSERT_EQ(got.size(), 2u);
    EXPECT_DOUBLE_EQ(got[1], 47.0 + 6 * kMetre);
    // A fix held for being too soon, then one back within reach: neither is told.
    p.Offer(at(47.0 + 20 * kMetre, 9.5), 2.03);
    p.Offer(at(47.0 + 7 * kMetre, 9.5), 2.06);
    p.Tick(4);
    EXPECT_EQ(got.size(), 2u);
}

TEST(DeviceLocationProvider, OutOfRangeSettingsAreClampedAndStopEndsReports) {
    DeviceLocationProvider p;
    int told = 0;
    p.StartTracking(-1, 1e9, [&](const engine::LocationFix&) { ++told; });
    EXPECT_EQ(p.minTime(), 0);
    EXPECT_EQ(p.minDistance(), 10000);
    EXPECT_TRUE(p.tracking());
    p.StopTracking();
    EXPECT_FALSE(p.tracking());
}

}  // namespace
