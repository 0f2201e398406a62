// Quitting the game while it indexes an extract for the first time, at its start and while the
// ways are converted: the indexing stops between blocks instead of running to its end, leaves no half index, and the next start indexes the
// extract again and plays on it. The extract is the shipped one as OpenStreetMap XML, which
// takes long enough to read that the quit lands in the middle of it.
#include "kits/mapkit/map_source.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;
using testing_support::Game;
using testing_support::TempDir;

// Generous: the sanitized binary boots slowly on a busy machine.
constexpr double kIndexBootSeconds = 120;
// Well under what reading the whole extract takes the sanitized binary.
constexpr double kIndexQuitSeconds = 10;

std::vector<fs::path> Named(const fs::path& dir, const std::string& part) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename().string().find(part) != std::string::npos) out.push_back(it->path());
    return out;
}

TEST(IndexQuit, QuitDuringTheFirstIndexingLeavesNoHalfIndexAndTheNextStartIndexes) {
    if (std::system("command -v osmium >/dev/null 2>&1") != 0) GTEST_SKIP() << "osmium (osmium-tool) is not installed";
    TempDir dir;
    const fs::path extract = dir / "liechtenstein.osm", data = dir / "data";
    ASSERT_EQ(std::system(fmt::format("osmium cat -O '{}' -o '{}'", mapkit::ShippedExtractPath().string(), extract.string()).c_str()), 0);

    // Quit as the indexing begins, and again once the workers convert the ways (the terminal's
    // status line says so): the index folder keeps nothing of either run.
    // The ways take well under a second in an optimised build: on a busy machine the quit can
    // land after the last of them, and that run shows nothing. It is then made again on a fresh
    // folder, a few times at most.
    const std::string ways = "map: " + extract.filename().string() + ": Reading ways";
    for (const std::string& line : {"map: indexing " + extract.string(), ways}) {
        std::string late;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (attempt > 0) fs::remove_all(data);  // the late run's whole index
            Game game({"--headless", "--frames", "100000000", "--data-dir", data.string(), "--map", extract.string()}, dir / "first.txt");
            ASSERT_TRUE(game.WaitForOutput(line, kIndexBootSeconds)) << game.output();
            game.Signal(SIGTERM);
            const auto code = game.Wait(kIndexQuitSeconds);
            ASSERT_TRUE(code.has_value()) << "still indexing " << kIndexQuitSeconds << " s after the quit (" << line << "):\n" << game.output();
            EXPECT_EQ(*code, 0) << game.output();
            if (game.output().find("map: indexed") != std::string::npos) {
                late = game.output();
                continue;
            }
            late.clear();
            EXPECT_EQ(Named(data, ".tmp-"), std::vector<fs::path>{}) << "a temporary index was left (" << line << ")";
            EXPECT_EQ(Named(data, "liechtenstein.osm-"), std::vector<fs::path>{}) << "a half index was left (" << line << ")";
            break;
        }
        EXPECT_EQ(late, "") << "every quit came after the indexing (" << line << "):\n" << late;
    }

    std::ofstream(dir / "run.script") << "expect-log \"map: indexed\" 3600\nregister Tester boy\nwait 2\nquit\n";
    Game next({"--headless", "--script", (dir / "run.script").string(), "--data-dir", data.string(), "--map", extract.string()},
              dir / "next.txt");
    const auto code = next.Wait(kIndexBootSeconds);
    ASSERT_TRUE(code.has_value()) << next.output();
    EXPECT_EQ(*code, 0) << next.output();
    EXPECT_NE(next.output().find("map: indexing " + extract.string()), std::string::npos) << next.output();
    EXPECT_EQ(Named(data, "liechtenstein.osm-").size(), 1u) << "the index is in place";
    EXPECT_EQ(Named(data, ".tmp-"), std::vector<fs::path>{});
}

}  // namespace
