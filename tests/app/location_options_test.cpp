// --location and --gpsd: ranges, error exits, and a fixed location reaching the map.
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Each run keeps its save in a folder of its own: runs of other tests on the default folder
// would otherwise find it in use.
testing_support::ProcessResult run(const std::string& args) {
    // Lives until the function returns, so the folder outlasts the command.
    testing_support::TempDir home;
    // The error stream is merged into the output, so callers can look for messages in `out` alone.
    return testing_support::RunCommand(
        fmt::format("XDG_DATA_HOME={} {} --headless {} 2>&1", home.path().string(), PURRSUIT_BINARY, args));
}

TEST(LocationOptions, OutOfRangeValuesExitWithTwoAndSayWhy) {
    struct Case {
        const char* args;
        const char* says;
    };
    // The numeric cases lie just outside a bound, or well formed but for one missing or
    // non-numeric part.
    const Case cases[] = {
        {"--location 90.5,9", "--location: latitude 90.5 is outside -90..90"},
        {"--location 47,-181", "--location: longitude -181 is outside -180..180"},
        {"--location 47.1", "--location: '47.1' is not LAT,LON"},
        {"--gpsd localhost:0", "--gpsd: port 0 is outside 1..65535"},
        {"--gpsd localhost:65536", "--gpsd: port 65536 is outside 1..65535"},
        {"--gpsd localhost:http", "is not HOST:PORT"},
    };
    for (const auto& c : cases) {
        auto r = run(std::string(c.args) + " --frames 1");
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
    // The bounds themselves are valid: -90 and 180 here, port 65535 below. The test starts no
    // server on that port, and the run must still exit with 0.
    EXPECT_EQ(run("--location -90,180 --frames 1").code, 0);
    EXPECT_EQ(run("--gpsd 127.0.0.1:65535 --frames 1").code, 0);
    auto help = run("--help");
    EXPECT_NE(help.out.find("--location"), std::string::npos);
    EXPECT_NE(help.out.find("--gpsd"), std::string::npos);
    EXPECT_NE(help.out.find("fix-object"), std::string::npos);
}

TEST(LocationOptions, FixedLocationCentresTheMapWithoutTheNotice) {
    testing_support::TempDir dir;
    auto script = (dir / "fixed.script").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it.
    std::ofstream(script) << "scene MapScene\nregister Tester boy\nwait 0.5\ndump scene\nquit\n";
    // The script has no `fix` step, so the position checked below has to come from --location.
    auto r = run("--script " + script + " --scene MapScene --data-dir " + (dir / "data").string() +
                 " --location 47.1415,9.5215");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("currentLocation=47.1415000,9.5215000"), std::string::npos) << r.out;
    // The notice must be listed in the dump and be inactive; a dump without the panel fails too.
    EXPECT_NE(r.out.find("MapUIRoot/Panel_NoGps | Untagged | inactive"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("showing the demo location"), std::string::npos);
}

}  // namespace
