// From a fresh data folder, a script sees the loading bar fill and the map scene come in,
// whatever the advert service does.
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>

namespace {
// Each call gets its own TempDir, so no saved data passes from one run to the next. The return
// value is the program's standard output alone; `code` receives what RunCommand reports as the
// exit code.
std::string runScript(const std::string& script, const std::string& extra, int& code) {
    testing_support::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the program opens it.
    std::ofstream(dir / "start.script") << script;
    std::string cmd = std::string(PURRSUIT_BINARY) + " --headless --script " + (dir / "start.script").string() +
                      " --data-dir " + (dir / "data").string() + " " + extra + " 2>/dev/null";
    auto result = testing_support::RunCommand(cmd);
    code = result.code;
    return result.out;
}
}  // namespace

TEST(StartUpScript, LoadingBarFillsThenTheMapIsActiveForEveryAdvertMode) {
    const std::string script =
        "scene LodingScene 1\n"
        "frames 5\ndump scene\nframes 10\ndump scene\n"
        "scene MapScene 3\n"
        "register Tester boy\n"
        "dump scene\nquit\n";
    for (const char* ads : {"ok", "fail", "none"}) {
        int code = 0;
        std::string out = runScript(script, std::string("--ads ") + ads, code);
        EXPECT_EQ(code, 0) << ads << "\n" << out;
        std::regex fill(R"(BootstrapAsyncLoad fill=([0-9.]+))");
        std::vector<float> fills;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), fill); it != std::sregex_iterator(); ++it)
            fills.push_back(std::stof((*it)[1]));
        // The two dumps in the loading scene give one fill each, and the dump in the map must add
        // none. This has to be an ASSERT because the next lines index `fills`.
        ASSERT_EQ(fills.size(), 2u) << ads;
        EXPECT_GT(fills[0], 0.0f);
        EXPECT_GT(fills[1], fills[0]) << "the bar rises";
        EXPECT_NE(out.find("scene MapScene\n"), std::string::npos) << ads;
        EXPECT_NE(out.find("SkyManager | Untagged | active"), std::string::npos) << ads;
    }
}

TEST(StartUpScript, AScriptStartedInTheMapHasThePersistentManagers) {
    int code = 0;
    std::string out = runScript("frames 2\ndump scene\nquit\n", "--scene MapScene", code);
    EXPECT_EQ(code, 0) << out;
    // The leading newline ties the name to the start of a line, so an indented object or a longer
    // name that merely ends the same does not count.
    for (const char* object : {"MobileAdsManager | ", "AnalyticsManager | ", "SoundManager | ", "PermissionRoot | "})
        EXPECT_NE(out.find(std::string("\n") + object), std::string::npos) << object << "\n" << out;
}
