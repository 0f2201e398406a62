/*
 * Checks how one line of gpsd text is sorted into a fix, a report without a fix, another class of
 * report, or a refusal with a reason. The lines go straight into ReadGpsdReport as strings, with
 * no connection or scene behind them. A table covers the kinds and the refusal reasons, a second
 * test feeds raw bytes and deep nesting, and the last compares the values that a fix carries.
 */
#include "kits/location/gpsd_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using kits::location::GpsdReport;
using kits::location::ReadGpsdReport;
using Kind = GpsdReport::Kind;

struct ReportCase {
    const char* line;
    Kind kind;
    const char* why;  // part of the reason given for a refused report
};

// What gpsd, a gpsd stand-in or a damaged connection may send; libgps took the malformed
// numbers among them as 0.
TEST(GpsdReport, TakesOnlyReportsWhoseFieldsAreNumbersInTheirRanges) {
    // Fields that are present must be valid even where no fix would follow: mode 1 with a lat of
    // "x" is refused, while mode 1 alone is NoFix, as is a report lacking mode or lon. The limits
    // count as inside, so lat -90 with lon 180 is a fix. In the first row the parser takes the 0
    // as a complete number and stops at the x, the 32nd character.
    const ReportCase cases[] = {
        {R"({"class":"TPV","mode":3,"lat":0x2F,"lon":9.52})", Kind::Refused, "not JSON: column 32: syntax error"},
        {R"({"class":"TPV","mode":3,"lat":-,"lon":9.52})", Kind::Refused, "not JSON"},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":+})", Kind::Refused, "not JSON"},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":-Infinity})", Kind::Refused, "not JSON"},
        {R"({"class":"TPV","mode":3,"lat":NaN,"lon":9.52})", Kind::Refused, "not JSON"},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":)", Kind::Refused, "not JSON"},
        {"this is not json", Kind::Refused, "not JSON"},
        {"", Kind::Refused, "not JSON"},
        {"[1,2]", Kind::Refused, "no \"class\""},
        {R"({"mode":3,"lat":47.14,"lon":9.52})", Kind::Refused, "no \"class\""},
        {R"({"class":"TPV","mode":3,"lat":"47.14","lon":9.52})", Kind::Refused, "\"lat\" is not a number"},
        {R"({"class":"TPV","mode":3,"lat":1e400,"lon":9.52})", Kind::Refused, "number overflow"},
        {R"({"class":"TPV","mode":3,"lat":90.5,"lon":9.52})", Kind::Refused, "\"lat\" 90.5 is outside -90..90"},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":-180.5})", Kind::Refused, "\"lon\" -180.5 is outside -180..180"},
        {R"({"class":"TPV","mode":3.0,"lat":47.14,"lon":9.52})", Kind::Refused, "\"mode\" is not a whole number"},
        {R"({"class":"TPV","mode":"3","lat":47.14,"lon":9.52})", Kind::Refused, "\"mode\" is not a whole number"},
        {R"({"class":"TPV","mode":18446744073709551615,"lat":47.14,"lon":9.52})", Kind::Refused, "\"mode\""},
        {R"({"class":"TPV","mode":3,"status":null,"lat":47.14,"lon":9.52})", Kind::Refused, "\"status\""},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":9.52,"eph":-1})", Kind::Refused, "\"eph\" -1 is outside"},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":9.52,"speed":1e300})", Kind::Refused, "\"speed\""},
        {R"({"class":"TPV","mode":3,"lat":47.14,"lon":9.52,"track":361})", Kind::Refused, "\"track\""},
        {R"({"class":"TPV","mode":1,"lat":"x"})", Kind::Refused, "\"lat\" is not a number"},
        {R"({"class":"SKY","satellites":[]})", Kind::Other, ""},
        {R"({"class":"VERSION","release":"3.22"})", Kind::Other, ""},
        {R"({"class":"TPV","mode":1})", Kind::NoFix, ""},
        {R"({"class":"TPV","lat":47.14,"lon":9.52})", Kind::NoFix, ""},
        {R"({"class":"TPV","mode":3,"lat":47.14})", Kind::NoFix, ""},
        {R"({"class":"TPV","mode":3,"status":7,"lat":47.14,"lon":9.52})", Kind::NoFix, ""},
        {R"({"class":"TPV","mode":2,"lat":47.14,"lon":9.52})", Kind::Fix, ""},
        {R"({"class":"TPV","mode":3,"status":2,"lat":-90,"lon":180})", Kind::Fix, ""},
    };
    for (const auto& c : cases) {
        const GpsdReport r = ReadGpsdReport(c.line);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        // The reason is matched as a substring, so a row gives just its telling part; for the
        // other kinds it is not looked at.
        if (c.kind == Kind::Refused) {
            EXPECT_NE(r.why.find(c.why), std::string::npos) << c.line << ": " << r.why;
        }
    }
}

TEST(GpsdReport, BinaryGarbageAndDeepNestingAreRefused) {
    std::string junk;
    // The first byte is NUL, so the text has to travel as a std::string that knows its length.
    for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
    EXPECT_EQ(ReadGpsdReport(junk).kind, Kind::Refused);
    EXPECT_EQ(ReadGpsdReport(std::string(60000, '[')).kind, Kind::Refused);
    // These brackets balance, so unlike the line above no missing bracket accounts for the
    // refusal. At 60000 bytes both stay under the 65536 beyond which the provider skips a line.
    EXPECT_EQ(ReadGpsdReport(std::string(30000, '[') + std::string(30000, ']')).kind, Kind::Refused);
}

TEST(GpsdReport, AFixCarriesPositionAccuracyTimeSpeedAndTrack) {
    const GpsdReport r = ReadGpsdReport(
        R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2007-04-08T09:52:55.000Z","lat":47.1401,)"
        R"("lon":9.5201,"eph":4.5,"speed":1.25,"track":90.5})");
    ASSERT_EQ(r.kind, Kind::Fix);
    EXPECT_DOUBLE_EQ(r.fix.latitude, 47.1401);
    EXPECT_DOUBLE_EQ(r.fix.longitude, 9.5201);
    EXPECT_FLOAT_EQ(r.fix.accuracy, 4.5f);
    // Seconds since 1970 in UTC: 13611 days of 86400 seconds, plus 35575 for 09:52:55.
    EXPECT_EQ(r.fix.time, 1176025975);
    EXPECT_FLOAT_EQ(r.fix.speed, 1.25f);
    EXPECT_FLOAT_EQ(r.fix.heading, 90.5f);
    // Standing still, the track says nothing about the heading; without eph the larger of
    // epx and epy is the accuracy; a time in another form is left out.
    const GpsdReport still =
        ReadGpsdReport(R"({"class":"TPV","mode":2,"time":"yesterday","lat":1,"lon":2,"epx":3,"epy":7,"speed":0.1,"track":10})");
    ASSERT_EQ(still.kind, Kind::Fix);
    EXPECT_FLOAT_EQ(still.fix.accuracy, 7.0f);
    // Unlike a malformed number, an unreadable time does not refuse the report; 0 stands for no
    // time.
    EXPECT_EQ(still.fix.time, 0);
    // Negative stands for no heading, since 0 is itself a direction.
    EXPECT_LT(still.fix.heading, 0);
}

}  // namespace
