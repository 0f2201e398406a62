// Opening a web address: only https reaches the opener; a refused address, an opener that cannot
// start and one that exits with a failure each report "no browser" once. The desktop opener
// gets the address as its one argument (a stand-in `xdg-open` on PATH, never a browser).
#include "engine/host/application.h"
#include "engine/host/url_launcher.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {
using engine::Application;

struct FakeLauncher : engine::URLLauncher {
    std::vector<std::string>* started;
    bool starts = true;
    std::optional<bool> exit;  // what the opener reports once it has run
    bool runs = false;
    explicit FakeLauncher(std::vector<std::string>* s) : started(s) {}
    bool Start(const std::string& url) override {
        started->push_back(url);
        runs = starts;
        return starts;
    }
    bool running() const override { return runs; }
    std::optional<bool> Poll() override {
        if (!runs) return std::nullopt;
        runs = false;
        return exit;
    }
};

TEST(OpenURL, EachWayNoBrowserAnswersIsReportedOnceAndOnlyHttpsReachesTheOpener) {
    struct Case {
        const char* what;
        const char* url;
        bool starts;
        std::optional<bool> exit;
        bool reachesOpener, returns;
        int reportsAtOnce, reportsAfterAFrame;
    };
    const Case cases[] = {
        {"a web page that opens", "https://purrsuit.example/privacy", true, true, true, true, 0, 0},
        {"the opener fails", "https://purrsuit.example/privacy", true, false, true, true, 0, 1},
        {"no opener to start", "https://purrsuit.example/privacy", false, std::nullopt, true, false, 1, 1},
        {"not a web page", "file:///etc/passwd", true, true, false, false, 1, 1},
        {"plain http", "http://purrsuit.example/privacy", true, true, false, false, 1, 1},
        {"a command", "xterm -e sh", true, true, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        testing_support::SceneFixture scene;
        std::vector<std::string> started;
        auto fake = std::make_unique<FakeLauncher>(&started);
        fake->starts = c.starts;
        fake->exit = c.exit;
        Application::SetURLLauncher(std::move(fake));
        int reports = 0;
        EXPECT_EQ(Application::OpenURL(c.url, [&] { ++reports; }), c.returns) << c.what;
        EXPECT_EQ(reports, c.reportsAtOnce) << c.what;
        scene.step(3);
        EXPECT_EQ(reports, c.reportsAfterAFrame) << c.what;
        EXPECT_EQ(started, c.reachesOpener ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.what;
    }
    Application::SetURLLauncher(nullptr);
}

TEST(OpenURL, ALaterOpeningOrAResetDropsTheEarlierReport) {
    std::vector<std::string> started;
    int first = 0, second = 0;
    {
        testing_support::SceneFixture scene;
        auto fake = std::make_unique<FakeLauncher>(&started);
        FakeLauncher* f = fake.get();
        f->exit = false;
        Application::SetURLLauncher(std::move(fake));
        Application::OpenURL("https://purrsuit.example/a", [&] { ++first; });
        Application::OpenURL("https://purrsuit.example/b", [&] { ++second; });
        scene.step();
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 1);
        Application::OpenURL("https://purrsuit.example/c", [&] { ++first; });
        EXPECT_TRUE(Application::openingURL());
    }
    testing_support::SceneFixture next;
    next.step(2);
    EXPECT_EQ(first, 0) << "the report of an earlier run is not made in the next";
    Application::SetURLLauncher(nullptr);
}

// PATH set to one folder for the test's length.
struct PathOnly {
    explicit PathOnly(const std::filesystem::path& dir) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", dir.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", old_.c_str(), 1); }
    std::string old_;
};

void writeOpener(const std::filesystem::path& dir, const std::string& body) {
    const auto path = dir / engine::DesktopURLLauncher::kOpener;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::optional<bool> waitForExit(engine::DesktopURLLauncher& l) {
    for (int i = 0; i < 500; ++i) {
        if (auto r = l.Poll()) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the opener did not exit";
    return std::nullopt;
}

TEST(DesktopURLLauncher, TheAddressIsOneArgumentAndAFailingOrMissingOpenerIsTold) {
    testing_support::TempDir bin;
    const std::string record = (bin / "args").string();
    PathOnly path(bin.path());
    engine::DesktopURLLauncher launcher;

    writeOpener(bin.path(), "printf '%s\\n' \"$#\" \"$@\" > '" + record + "'\n");
    const std::string url = "https://purrsuit.example/privacy policy?a=1;touch /tmp/x&b=$(id)";
    ASSERT_TRUE(launcher.Start(url));
    EXPECT_EQ(waitForExit(launcher), true);
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);

    writeOpener(bin.path(), "exit 3\n");
    ASSERT_TRUE(launcher.Start(url));
    EXPECT_EQ(waitForExit(launcher), false);
    EXPECT_FALSE(launcher.running());

    std::filesystem::remove(bin / engine::DesktopURLLauncher::kOpener);
    // posix_spawnp may fail at once, or the child may fail to execute (127).
    if (launcher.Start(url)) {
        EXPECT_EQ(waitForExit(launcher), false);
    }
}

}  // namespace
