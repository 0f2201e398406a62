// Typed text from the window's keyboard events, in a window under a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

TEST(WindowTyping, TextEventsReachTheFocusedFieldOnly) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string err = ::testing::TempDir() + "/window_typing.err";
    const std::string cmd = std::string("xvfb-run -a ") + PURRSUIT_HELPER_DIR + "/window_typing 2> " + err;
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream why;
    why << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << why.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << why.str();
}
