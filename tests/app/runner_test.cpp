// The game binary run by script: same bytes every run, clear failures, exit codes.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Result = testing_support::ProcessResult;

using testing_support::TempDir;

Result run(const std::string& args) {
    // Runs without --data-dir get a folder of their own: the game locks its folder.
    TempDir xdg;
    return testing_support::RunCommand("XDG_DATA_HOME=" + xdg.path().string() + " " + std::string(PURRSUIT_BINARY) +
                                       " --headless " + args + " 2>/dev/null");
}

std::string writeScript(const TempDir& dir, const std::string& name, const std::string& text) {
    auto path = dir / name;
    std::ofstream(path) << text;
    return path.string();
}
}  // namespace

TEST(Runner, ScriptedRunIsDeterministic) {
    TempDir dir;
    auto script = writeScript(dir, "engine_test.script",
                              "load EngineTest\nscene EngineTest 1\nwait 2.5\nexpect-log \"blink 4\"\ndump scene\nquit\n");
    auto dataDir = dir / "data";
    Result a = run("--script " + script + " --data-dir " + dataDir.string());
    Result b = run("--script " + script + " --data-dir " + dataDir.string());
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("Cube | Untagged | active | (0.00, 0.50, 0.00) | Spinner"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("Blinker blinks=4"), std::string::npos) << a.out;
}

TEST(Runner, BadUsageAndFailedScriptsExitWithTwo) {
    TempDir dir;
    EXPECT_EQ(run("--no-such-option").code, 2);
    EXPECT_EQ(run("--size 12").code, 2);
    EXPECT_EQ(run("--script " + writeScript(dir, "bad.script", "wait\n")).code, 2);
    EXPECT_EQ(run("--script " + writeScript(dir, "fail.script", "expect-log \"never said\" 0.2\n")).code, 2);
    EXPECT_EQ(run("--version").code, 0);
    EXPECT_EQ(run("--help").code, 0);
    EXPECT_EQ(run("--frames 3").code, 0) << "the plain run starts the loop";
    // A script that ends before the screenshot's moment says so instead of exiting quietly.
    auto shot = dir / "never.png";
    EXPECT_EQ(run("--script " + writeScript(dir, "short.script", "wait 0.5\nquit\n") + " --screenshot-at 5 " + shot.string()).code, 2);
    EXPECT_FALSE(std::filesystem::exists(shot));
}
