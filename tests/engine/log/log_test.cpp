// What the log prints cannot drive the terminal: control characters come out escaped, while
// the entries keep the text as written (expect-log matches it).
#include "engine/log/log.h"

#include "support/temp_dir.h"
#include "support/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

TEST(Log, PrintsControlCharactersEscaped) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"plain Zoë 😺", "plain Zoë 😺"},
        {"tab\tand\nnewline", "tab\tand\nnewline"},
        {"esc \x1b[2J bell \x07 del \x7f", "esc \\x1b[2J bell \\x07 del \\x7f"},
        {"c1 \xc2\x9b" "1m next \xc2\xa0", "c1 \\u009b1m next \xc2\xa0"},  // U+00A0 is printable
        {"nul \x01\x1f", "nul \\x01\\x1f"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Printable(c.text), c.printed) << c.text;
}

TEST(Log, EntriesKeepTheRawText) {
    Log::SetEcho(false);
    size_t from = Log::Count();
    Log::Info("name \x1b[31mred");
    Log::SetEcho(true);
    ASSERT_EQ(Log::EntriesSince(from).size(), 1u);
    EXPECT_EQ(Log::EntriesSince(from)[0].text, "name \x1b[31mred");
}

// A player's terminal gets warnings, errors and status lines; the file gets every line, also those
// logged before it was opened; verbose prints everything.
TEST(Log, TheTerminalIsQuietTheFileAndVerboseHaveEverything) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "purrsuit.log").string();
    Log::SetEcho(true);
    Log::SetVerbose(false);
    ::testing::internal::CaptureStderr();
    Log::Info("RequestBannerDown");
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Debug("Analytics: event");
    Log::Status("Purrsuit starting");
    Log::Warning("a tile could not be built");
    Log::Error("the save failed");
    Log::SetVerbose(true);
    Log::Info("h:3.8");
    Log::SetVerbose(false);
    Log::Info("h:3.9");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    Log::CloseFile();
    Log::SetEcho(false);
    EXPECT_EQ(terminal,
              "[info] Purrsuit starting\n[warning] a tile could not be built\n[error] the save failed\n[info] h:3.8\n");
    const std::string file = testing_support::ReadFile(path);
    for (const char* line : {"[info] RequestBannerDown\n", "[debug] Analytics: event\n", "[info] Purrsuit starting\n",
                             "[warning] a tile could not be built\n", "[error] the save failed\n", "[info] h:3.9\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << file;
    // A second run keeps the first run's file aside.
    ASSERT_TRUE(Log::OpenFile(path));
    Log::CloseFile();
    EXPECT_NE(testing_support::ReadFile(path + ".previous").find("[info] h:3.9"), std::string::npos);
}

// Whatever someone left at the log's path is kept as the previous log and never written through:
// a link's target stays as it was, a pipe cannot hold the start up, and the new file is ours alone.
TEST(Log, TheFileIsMadeAfreshNeverThroughALinkOrAPipe) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "purrsuit.log").string();
    const std::string victim = (dir.path() / "victim").string();
    std::ofstream(victim) << "precious\n";
    for (bool pipe : {false, true}) {
        std::filesystem::remove(path + ".previous");
        std::filesystem::remove(path);
        if (pipe) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else std::filesystem::create_symlink(victim, path);
        ASSERT_TRUE(Log::OpenFile(path));
        Log::Warning("written to the new file");
        Log::CloseFile();
        EXPECT_EQ(testing_support::ReadFile(victim), "precious\n");
        EXPECT_EQ(std::filesystem::symlink_status(path + ".previous").type(),
                  pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink);
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(testing_support::ReadFile(path).find("written to the new file"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine
