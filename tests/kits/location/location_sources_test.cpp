/*
 * Tests how the texts of the location options become settings. The two parsers return either a
 * value or a message that says what is wrong; ConfigureLocationOptions passes their values into
 * the one shared map configuration and puts the option's name before the message.
 */
#include "kits/location/location_sources.h"

#include "kits/mapkit/map_config.h"

#include <gtest/gtest.h>

namespace {
using kits::location::ParseHostPort;
using kits::location::ParseLatLon;

TEST(LocationOptions, LatLonWithinRanges) {
    struct Case {
        const char* text;
        bool ok;
        const char* says;
    };
    // The limits themselves are allowed: 90 passes and 90.0001 does not. A number out of range is
    // reported by its axis, malformed text by the expected form. Many number parsers accept "nan"
    // and "inf", so these need a refusal of their own.
    const Case cases[] = {
        {"47.1410,9.5209", true, ""},    {"-90,-180", true, ""},      {"90,180", true, ""},
        {"-27.2107,153.0521", true, ""}, {"90.0001,0", false, "latitude"}, {"0,-180.5", false, "longitude"},
        {"47.1", false, "LAT,LON"},      {"a,b", false, "LAT,LON"},   {"47,9,1", false, "LAT,LON"},
        {"nan,9", false, "LAT,LON"},     {"inf,9", false, "LAT,LON"}, {"", false, "LAT,LON"},
        {"47, 9", false, "LAT,LON"},
    };
    for (const auto& c : cases) {
        auto r = ParseLatLon(c.text);
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(r.message().find(c.says), std::string::npos) << c.text << ": " << r.message();
        }
    }
    EXPECT_DOUBLE_EQ(ParseLatLon("-27.5,153.25")->latitude, -27.5);
    EXPECT_DOUBLE_EQ(ParseLatLon("-27.5,153.25")->longitude, 153.25);
}

TEST(LocationOptions, HostAndPortWithinRange) {
    EXPECT_EQ(*ParseHostPort("gps.local:2948"), (std::pair<std::string, int>{"gps.local", 2948}));
    // A missing port becomes 2947; a missing host, as in the next line, becomes localhost.
    EXPECT_EQ(*ParseHostPort("127.0.0.1"), (std::pair<std::string, int>{"127.0.0.1", 2947}));
    EXPECT_EQ(*ParseHostPort(":29470"), (std::pair<std::string, int>{"localhost", 29470}));
    EXPECT_EQ(*ParseHostPort("h:1"), (std::pair<std::string, int>{"h", 1}));
    EXPECT_EQ(*ParseHostPort("h:65535"), (std::pair<std::string, int>{"h", 65535}));
    // The last one does not fit into 64 bits; it must be reported as out of range, not wrap into a
    // valid port.
    for (const char* bad : {"h:0", "h:65536", "h:-1", "h:99999999999999999999"})
        EXPECT_NE(ParseHostPort(bad).message().find("outside 1..65535"), std::string::npos) << bad;
    // "h:" is refused although "h" alone would do: a colon promises a port.
    for (const char* bad : {"h:", "h:12x", "", "a b:1"})
        EXPECT_FALSE(ParseHostPort(bad).ok()) << bad;
}

TEST(LocationOptions, ConfigureWritesTheMapConfigAndNamesTheOption) {
    ASSERT_TRUE(kits::location::ConfigureLocationOptions("47.2,9.6", "box:3000").ok());
    // A reference, so the checks at the end see what the later calls changed.
    auto& c = mapkit::Config();
    ASSERT_TRUE(c.fixedLocation.has_value());
    EXPECT_DOUBLE_EQ(c.fixedLocation->latitude, 47.2);
    EXPECT_TRUE(c.gpsdGiven);
    EXPECT_EQ(c.gpsdHost, "box");
    EXPECT_EQ(c.gpsdPort, 3000);
    auto bad = kits::location::ConfigureLocationOptions("", "box:0");
    EXPECT_EQ(bad.message().rfind("--gpsd: ", 0), 0u) << bad.message();
    // Empty texts clear both settings, which also keeps this test's values from later tests.
    ASSERT_TRUE(kits::location::ConfigureLocationOptions("", "").ok());
    EXPECT_FALSE(c.fixedLocation.has_value());
    EXPECT_FALSE(c.gpsdGiven);
}

}  // namespace
