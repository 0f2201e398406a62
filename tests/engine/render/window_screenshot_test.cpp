// The game in a window under a virtual display, and the same scene headless.
#include "support/png.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// Runs the game with `script`, its files in `dir` named after `prefix`; returns its exit code,
// stdout in `out` (stderr in PREFIX.out.err).
int runGame(const TempDir& dir, const std::string& prefix, const std::string& flags, const std::string& script,
            std::string& out) {
    const std::string base = (dir / prefix).string();
    std::string scriptPath = base + ".script", outPath = base + ".out";
    std::ofstream(scriptPath) << script;
    std::string cmd = prefix == "window" ? "xvfb-run -a -s \"-screen 0 1280x1024x24\" " : "";
    // A data folder of its own: the game locks its folder, and parallel tests must not share one.
    std::string dataDir = base + "-data";
    cmd += fmt::format("{} {} --data-dir {} --script {} > {} 2> {}.err", PURRSUIT_BINARY, flags, dataDir, scriptPath,
                       outPath, outPath);
    int code = std::system(cmd.c_str());
    out = ReadFile(outPath);
    return code;
}

// The lines of `dump render` after its header (the header names the backend).
std::string cameraLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("camera ", 0) == 0 || line.rfind("  ", 0) == 0) kept += line + "\n";
    return kept;
}

using Png = testing_support::RgbImage;

const char* kScene = "load EngineTest\nscene EngineTest\nwait 1\n";

TEST(WindowScreenshot, TestSceneInAWindowMatchesTheHeadlessRecord) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir;
    std::string shot = (dir / "engine_test_window.png").string();
    std::string windowOut, headlessOut;
    ASSERT_EQ(runGame(dir, "window", "", fmt::format("{}screenshot {}\ndump render\nquit\n", kScene, shot), windowOut), 0)
        << windowOut;
    EXPECT_NE(windowOut.find("SDL x11 window"), std::string::npos) << windowOut;

    Png png;
    ASSERT_TRUE(testing_support::LoadPng(shot, png)) << shot;
    EXPECT_EQ(png.w, 540);
    EXPECT_EQ(png.h, 960);
    // Sky above, ground below, the red cube in the middle of the view (the camera looks at it).
    const unsigned char* centre = png.at(270, 480);
    EXPECT_GT(centre[0], 2 * centre[1]);
    EXPECT_GT(centre[0], 2 * centre[2]);
    const unsigned char* sky = png.at(270, 40);
    EXPECT_GT(sky[2], sky[0]);
    const unsigned char* ground = png.at(270, 900);
    EXPECT_GT(ground[1], ground[0]);
    EXPECT_GT(ground[1], ground[2]);

    ASSERT_EQ(runGame(dir, "headless", "--headless", fmt::format("{}dump render\nquit\n", kScene), headlessOut), 0) << headlessOut;
    EXPECT_NE(headlessOut.find("backend null"), std::string::npos) << headlessOut;
    EXPECT_EQ(cameraLines(headlessOut), cameraLines(windowOut));
    EXPECT_NE(cameraLines(headlessOut).find("  Cube\n"), std::string::npos);
}

TEST(WindowScreenshot, HeadlessScreenshotUsesAnOffscreenContextOrSaysWhy) {
    TempDir dir;
    std::string shot = (dir / "engine_test_offscreen.png").string();
    std::string out;
    int code = runGame(dir, "offscreen", "--headless --size 320x240", fmt::format("{}screenshot {}\nquit\n", kScene, shot), out);
    std::string err = ReadFile((dir / "offscreen.out.err").string());
    if (code != 0) {
        // No offscreen GL on this machine: the failure must say so.
        EXPECT_NE(err.find("no offscreen GL context"), std::string::npos) << err;
        GTEST_SKIP() << err;
    }
    Png png;
    ASSERT_TRUE(testing_support::LoadPng(shot, png));
    EXPECT_EQ(png.w, 320);
    EXPECT_EQ(png.h, 240);
    const unsigned char* centre = png.at(160, 120);
    EXPECT_GT(centre[0], 2 * centre[1]);
}

}  // namespace
