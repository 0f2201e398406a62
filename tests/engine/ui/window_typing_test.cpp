// Typed text from the window's keyboard events, in a window under a virtual display.
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

// The checks run inside a helper program. This test starts it under a virtual display, judges it
// by its exit status, and keeps its stderr as the failure message.
TEST(WindowTyping, TextEventsReachTheFocusedFieldOnly) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const testing_support::TempDir dir;
    const std::string err = (dir / "window_typing.err").string();
    const std::string cmd = fmt::format("xvfb-run -a {}/window_typing 2> {}", PURRSUIT_HELPER_DIR, err);
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream why;
    why << in.rdbuf();
    // std::system returns a wait status, and WEXITSTATUS has meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << why.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << why.str();
}
