// A map warning is said once in a run, though the map is chosen again for each new origin.
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
size_t Lines(const std::string& out, const std::string& part) {
    size_t n = 0;
    for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1)) ++n;
    return n;
}

TEST(MapWarnings, AnUnreadableExtractIsNamedOnceInARunWithTwoOrigins) {
    testing_support::TempDir dir;
    std::ofstream(dir / "bad.osm") << "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
                                      "<node id=\"1\" lat=\"1e400\" lon=\"9.5\"/>\n</osm>\n";
    // The demo location gives the first origin, the fix a second one: the map is chosen twice.
    std::ofstream(dir / "run.script") << "scene MapScene 30\nregister Tester boy\nframes 200\nfix 47.15 9.53\nframes 200\n"
                                         "quit\n";
    auto r = testing_support::RunCommand(fmt::format("{} --headless --verbose --data-dir {} --map {} --script {} 2>&1", PURRSUIT_BINARY,
                                                     (dir / "data").string(), (dir / "bad.osm").string(),
                                                     (dir / "run.script").string()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Lines(r.out, "Map origin:"), 2u) << r.out;
    EXPECT_EQ(Lines(r.out, "covers"), 2u) << r.out;
    EXPECT_EQ(Lines(r.out, "[warning] map: map file " + (dir / "bad.osm").string() + " could not be read"), 1u) << r.out;
}
}  // namespace
