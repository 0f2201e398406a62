// The game binary leaves cleanly on every way out while gpsd keeps sending: the reader is
// stopped and joined before the log and the main-thread queue it feeds go. Under the
// sanitizer build the binary is the sanitized one, so a use after free shows as a report and a
// failed exit code here.
#include "gpsfake_replay.h"
#include "support/fake_gpsd.h"
#include "support/game_process.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {
using testing_support::FakeGpsd;
using testing_support::Game;
using testing_support::GpsFake;
using testing_support::ReadFile;
using testing_support::TempDir;

// What a confused gpsd might send, between real reports that move about central Vaduz.
std::vector<std::string> garbageAndReports() {
    std::vector<std::string> lines;
    uint32_t x = 12345;
    for (int i = 0; i < 40; ++i) {
        std::string junk;
        const int length = 1 + static_cast<int>(x % 700);
        for (int k = 0; k < length; ++k) {
            x = x * 1664525u + 1013904223u;
            const char c = static_cast<char>(x >> 24);
            if (c != '\n') junk += c;
        }
        lines.push_back(junk);
        lines.push_back(fmt::format(
            R"({{"class":"TPV","device":"/dev/ttyUSB0","mode":3,"lat":{:.6f},"lon":{:.6f},"eph":4.0}})",
            47.1410 + i * 1e-5, 9.5209 + i * 1e-5));
    }
    lines.push_back(R"({"class":"TPV","mode":3,"lat":0x2F,"lon":9.52})");
    lines.push_back(R"({"class":"TPV","mode":3,"lat":47.14,"lon":-Infinity})");
    lines.push_back(R"({"class":"TPV","mode":3,"lat":-27.19,"lon":)");
    lines.push_back(std::string(70000, '['));
    return lines;
}

bool hasSanitizerReport(const std::string& out) {
    return out.find("Sanitizer") != std::string::npos || out.find("runtime error:") != std::string::npos;
}

// Generous: the sanitized binary boots the map slowly on a busy machine.
constexpr double kBootSeconds = 120;

enum class WayOut { FramesEnd, ScriptQuit, ScriptFails, Sigterm, Sigint };

struct ExitCase {
    const char* name;
    WayOut way;
    int code;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class GpsdExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GpsdExit, LeavesCleanlyWhileReportsStream) {
    const ExitCase& c = GetParam();
    TempDir dir;
    FakeGpsd gpsd;
    FakeGpsd::Session stream;
    stream.lines = garbageAndReports();
    stream.streamEveryMs = 2;
    gpsd.Add(stream);
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--gpsd",
                                  fmt::format("127.0.0.1:{}", gpsd.port())};
    const auto script = dir / "run.script";
    switch (c.way) {
        case WayOut::FramesEnd: args.insert(args.end(), {"--frames", "120"}); break;
        case WayOut::ScriptQuit: std::ofstream(script) << "wait 3\nquit\n"; break;
        case WayOut::ScriptFails: std::ofstream(script) << "wait 2\nexpect-log \"never said\" 0.5\n"; break;
        case WayOut::Sigterm:
        case WayOut::Sigint: args.insert(args.end(), {"--frames", "1000000"}); break;
    }
    if (c.way == WayOut::ScriptQuit || c.way == WayOut::ScriptFails) args.insert(args.end(), {"--script", script.string()});
    Game game(args, dir / "out.txt");
    ASSERT_TRUE(game.WaitForOutput("First frame", kBootSeconds)) << game.output();
    if (c.way == WayOut::Sigterm || c.way == WayOut::Sigint) {
        // Let the reports flow for a while, then stop the game in the middle of them.
        const long sent = gpsd.linesSent();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (gpsd.linesSent() < sent + 500 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(gpsd.linesSent(), sent + 500) << "the game stopped reading gpsd's reports";
        game.Signal(c.way == WayOut::Sigterm ? SIGTERM : SIGINT);
    }
    const auto code = game.Wait(kBootSeconds);
    const std::string out = game.output();
    ASSERT_TRUE(code.has_value()) << "the game hung or died by a signal:\n" << out;
    EXPECT_EQ(*code, c.code) << out;
    EXPECT_FALSE(hasSanitizerReport(out)) << out;
    EXPECT_NE(out.find(fmt::format("Location: gpsd at 127.0.0.1:{}", gpsd.port())), std::string::npos) << out;
    EXPECT_GT(gpsd.linesSent(), 0);
    EXPECT_TRUE(gpsd.clientLeftWhileStreaming()) << "the game left before gpsd stopped sending";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, GpsdExit,
                         ::testing::Values(ExitCase{"FramesEnd", WayOut::FramesEnd, 0},
                                           ExitCase{"ScriptQuit", WayOut::ScriptQuit, 0},
                                           ExitCase{"ScriptFails", WayOut::ScriptFails, 2},
                                           ExitCase{"Sigterm", WayOut::Sigterm, 0},
                                           ExitCase{"Sigint", WayOut::Sigint, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second copy on a held data folder boots (so the gpsd reader starts) and then stops with
// code 2: the reader goes with it.
TEST(GpsdExitInUse, ASecondCopyStopsItsReaderBeforeItExits) {
    TempDir dir;
    FakeGpsd gpsd;
    FakeGpsd::Session stream;
    stream.lines = garbageAndReports();
    stream.streamEveryMs = 2;
    gpsd.Add(stream);
    std::filesystem::create_directories(dir / "data");
    int held = ::open((dir / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    Game game({"--headless", "--frames", "100", "--data-dir", (dir / "data").string(), "--gpsd",
               fmt::format("127.0.0.1:{}", gpsd.port())},
              dir / "out.txt");
    const auto code = game.Wait(kBootSeconds);
    ::close(held);
    const std::string out = game.output();
    ASSERT_TRUE(code.has_value()) << out;
    EXPECT_EQ(*code, 2) << out;
    EXPECT_NE(out.find("already running"), std::string::npos) << out;
    EXPECT_FALSE(hasSanitizerReport(out)) << out;
}

// A gpsd that takes the connection and never says a word, not even its VERSION line; it lets
// the client go only after kSilenceSeconds. The reader waits on it with no time-out of its own.
class SilentGpsd {
public:
    static constexpr int kSilenceSeconds = 60;
    SilentGpsd() {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(listen_, 4) != 0) return;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kSilenceSeconds);
            std::vector<int> clients;
            while (!stop_ && std::chrono::steady_clock::now() < until) {
                pollfd p{listen_, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                if (const int c = accept(listen_, nullptr, nullptr); c >= 0) {
                    clients.push_back(c);
                    ++accepted_;
                }
            }
            for (int c : clients) close(c);
        });
    }
    ~SilentGpsd() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        close(listen_);
    }
    int port() const { return port_; }
    int accepted() const { return accepted_; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
};

// Half the silence: a quit that waited for gpsd would take all of it. The budget also covers what
// a scripted quit still has to play (the rest of a first start, sanitized, on a busy machine).
constexpr double kQuitSeconds = 30;

class GpsdSilentQuit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(GpsdSilentQuit, TheGameEndsWithoutWaitingForASilentGpsd) {
    const ExitCase& c = GetParam();
    TempDir dir;
    SilentGpsd gpsd;
    ASSERT_GT(gpsd.port(), 0);
    const std::string address = fmt::format("127.0.0.1:{}", gpsd.port());
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--gpsd", address};
    if (c.way == WayOut::ScriptQuit) {
        // The reader has connected and waits for gpsd's first line when the script quits.
        std::ofstream(dir / "run.script") << fmt::format("expect-log \"Location: gpsd at {}\" 3600\nwait 1\nquit\n", address);
        args.insert(args.end(), {"--script", (dir / "run.script").string()});
    } else {
        args.insert(args.end(), {"--frames", "100000000"});
    }
    Game game(args, dir / "out.txt");
    ASSERT_TRUE(game.WaitForOutput("Location: gpsd at " + address, kBootSeconds)) << game.output();
    // The game's connect returns before the listener's accept has counted it.
    for (int i = 0; i < 500 && gpsd.accepted() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(gpsd.accepted(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader is in its wait
    if (c.way == WayOut::Sigterm) game.Signal(SIGTERM);
    const auto code = game.Wait(kQuitSeconds);
    const std::string out = game.output();
    ASSERT_TRUE(code.has_value()) << "still running " << kQuitSeconds << " s after the quit, or died by a signal:\n" << out;
    EXPECT_EQ(*code, 0) << out;
    EXPECT_FALSE(hasSanitizerReport(out)) << out;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, GpsdSilentQuit,
                         ::testing::Values(ExitCase{"ScriptQuit", WayOut::ScriptQuit, 0},
                                           ExitCase{"Sigterm", WayOut::Sigterm, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped walk through a real gpsd (gpsfake), stopped by SIGTERM while it replays.
TEST(GpsdExitReplay, SigtermWhileTheRecordedWalkReplays) {
    GpsFake gpsfake(GpsFake::SharedLog("haicom-305N.log"), /*once=*/false);
    if (!gpsfake.skipReason().empty()) GTEST_SKIP() << gpsfake.skipReason();
    TempDir dir;
    Game game({"--headless", "--frames", "1000000", "--data-dir", (dir / "data").string(), "--gpsd",
               fmt::format("127.0.0.1:{}", gpsfake.port())},
              dir / "out.txt");
    ASSERT_TRUE(game.WaitForOutput("First frame", kBootSeconds)) << game.output();
    // gpsfake needs a moment to bring gpsd up; the reader connects when it does.
    ASSERT_TRUE(game.WaitForOutput(fmt::format("Location: gpsd at 127.0.0.1:{}", gpsfake.port()), 30)) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    game.Signal(SIGTERM);
    const auto code = game.Wait(kBootSeconds);
    const std::string out = game.output();
    ASSERT_TRUE(code.has_value()) << out;
    EXPECT_EQ(*code, 0) << out;
    EXPECT_FALSE(hasSanitizerReport(out)) << out;
}

}  // namespace
