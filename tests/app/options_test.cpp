// Options: every number has a range and every refusal names the option, the value and the
// range, with exit code 2.
#include "app/options.h"

#include <gtest/gtest.h>

#include "kits/mapkit/map_config.h"

#include <string>
#include <vector>

namespace {

// The outcome of one call: ParseOptions' return value, what it wrote to stderr and the options it
// filled in.
struct Parsed {
    int code;
    std::string err;
    app::Options opt;
};

// Takes the arguments by value because ParseOptions wants writable char pointers, and these point
// into the strings held here. The program name goes in before the loop: inserting it afterwards
// could move the strings and leave argv dangling.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "purrsuit");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    // Capturing starts just before the call and ends right after it, since gtest allows one stderr
    // capture at a time and a failed check would otherwise print into it.
    testing::internal::CaptureStderr();
    p.code = app::ParseOptions(static_cast<int>(argv.size()), argv.data(), p.opt);
    p.err = testing::internal::GetCapturedStderr();
    return p;
}

// Each message is searched for as a substring, so a case may give just the start of the text. The
// last case needs several options together: 60 frames last 1 s, so a screenshot at 5 s could not
// be reached.
TEST(Options, OutOfRangeValuesAreRefusedNamingOptionAndRange) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--now", "-1"}, "--now: -1 is outside the range 0..253402300799 epoch seconds"},
        {{"--now", "9223372036854775807"}, "--now: 9223372036854775807 is outside the range"},
        {{"--tz", "Not/AZone"}, "--tz: 'Not/AZone' is not a time zone of the TZ database"},
        {{"--dpi", "nan"}, "--dpi: nan is outside the range 1..2000 dots per inch"},
        {{"--dpi", "0"}, "--dpi: 0 is outside the range 1..2000"},
        {{"--seed", "99999999999999999999"}, "--seed: 99999999999999999999 is outside the range 0..18446744073709551615"},
        {{"--seed", "-1"}, "--seed: -1 is outside the range"},
        {{"--frames", "-3"}, "--frames: -3 is outside the range 0..1000000000 frames"},
        {{"--frames", "12x"}, "--frames: '12x' is not a whole number"},
        {{"--size", "540x99999"}, "--size: 99999 is outside the range 16..16384 pixels"},
        {{"--size", "big"}, "--size wants WxH"},
        {{"--screenshot-at", "1e300", "a.png"}, "--screenshot-at: 1e300 is outside the range 0..86400 seconds"},
        {{"--now", "0", "--frames", "60", "--screenshot-at", "5", "a.png"},
         "--screenshot-at 5 lies past the end of the run (--frames 60 lasts 1 s)"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_EQ(p.code, 2) << c.args[0];
        EXPECT_NE(p.err.find(c.message), std::string::npos) << c.args[0] << ": " << p.err;
    }
}

// Uses the ends of the ranges to show that they are inclusive: 0 for the time, 2000 for the dots
// per inch, 16 and 16384 for the size. A screenshot at 1 s is also accepted in a run of 60 frames,
// which lasts exactly 1 s.
TEST(Options, ValuesInRangeAreTaken) {
    Parsed p = parse({"--now", "0", "--seed", "18446744073709551615", "--dpi", "2000", "--tz", "Europe/Vaduz",
                      "--frames", "60", "--screenshot-at", "1", "a.png", "--size", "16x16384"});
    // -1 means the options were accepted and the program should go on; other values are exit
    // codes.
    ASSERT_EQ(p.code, -1) << p.err;
    EXPECT_EQ(p.opt.runtime.startEpoch, 0);
    EXPECT_TRUE(p.opt.runtime.manualClock);
    EXPECT_EQ(p.opt.runtime.seed, UINT64_MAX);
    EXPECT_EQ(p.opt.runtime.dpi, 2000.0f);
    EXPECT_TRUE(p.opt.dpiGiven);
    EXPECT_EQ(p.opt.runtime.timeZone, "Europe/Vaduz");
    EXPECT_EQ(p.opt.maxFrames, 60);
    EXPECT_EQ(p.opt.screenshotAt, 1.0);
    EXPECT_EQ(p.opt.runtime.width, 16);
    EXPECT_EQ(p.opt.runtime.height, 16384);
    Parsed plain = parse({});
    ASSERT_EQ(plain.code, -1) << plain.err;
    // The flag tells a default of 160 from a value the user gave, which the number alone could
    // not.
    EXPECT_FALSE(plain.opt.dpiGiven);
    EXPECT_EQ(plain.opt.runtime.dpi, 160.0f);
    EXPECT_FALSE(plain.opt.runtime.manualClock);
}

TEST(Options, MapIsRepeatableKeepsItsOrderAndAMissingFileIsNoUsageError) {
    // The extracts live in mapkit's shared configuration, not in the parsed options, so they
    // outlast a call to parse. The list is emptied before the check so that entries from elsewhere
    // don't count, and again at the end for the tests that follow.
    mapkit::Config().extracts.clear();
    EXPECT_EQ(parse({"--map", "/maps/first.osm.pbf", "--headless", "--map", "/missing/second.osm"}).code, -1);
    EXPECT_EQ(mapkit::Config().extracts,
              (std::vector<std::filesystem::path>{"/maps/first.osm.pbf", "/missing/second.osm"}));
    mapkit::Config().extracts.clear();
    EXPECT_EQ(parse({"--map"}).code, 2);  // a file is needed
    mapkit::Config().extracts.clear();
}

}  // namespace
