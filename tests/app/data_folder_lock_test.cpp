// One copy of the game per data folder: a second one says so and stops with code 2.
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(DataFolderLock, ASecondCopyOnTheSameFolderSaysSoAndExitsWithTwo) {
    testing_support::TempDir dir;
    const std::string command =
        fmt::format("{} --headless --frames 3 --data-dir {} 2>&1", PURRSUIT_BINARY, dir.path().string());
    // The first copy, as a running game holds it.
    int first = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
    auto second = testing_support::RunCommand(command);
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.out.find("purrsuit: Purrsuit is already running with the data folder " + dir.path().string()),
              std::string::npos)
        << second.out;
    ::close(first);
    EXPECT_EQ(testing_support::RunCommand(command).code, 0) << "once the first copy is gone";
}
