// What the game finds in its data folder at start. Each run is a child process under a time
// limit, so a run that would wait for good fails its test instead of holding the test run.
#include "support/process.h"
#include "support/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::RunCommand;

namespace {
// One frame: the data folder is opened and the event log written before it ends, and the map
// has not begun to read (a run that ends waits for that). `timeout` kills a run that hangs
// (137): SIGTERM would not reach a process stuck in open(). The limit is far above a run's few
// seconds under the sanitizers on a loaded machine.
testing_support::ProcessResult runGame(const fs::path& dataDir) {
    return RunCommand(fmt::format("timeout -s KILL 120 {} --headless --frames 1 --data-dir {} 2>&1", PURRSUIT_BINARY,
                                  dataDir.string()));
}

bool isFifo(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The one entry of `dir` whose name starts with `prefix`; empty when there is none or several.
fs::path onlyEntry(const fs::path& dir, const std::string& prefix) {
    fs::path found;
    int count = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found = e.path(), ++count;
    return count == 1 ? found : fs::path();
}
}  // namespace

// A named pipe where the save, its log, its index or the event log should be: opening it
// would wait for a writer for good. The game opens only plain files; the save's companions
// are kept aside under their own name and the game goes on keeping progress.
TEST(DataFolderFiles, ANamedPipeInPlaceOfAFileNeitherHoldsTheGameNorIsWritten) {
    struct Case {
        const char* file;
        const char* said;
        bool keptAside;  // renamed to <file>.unreadable-<time>; else left where it is
    } cases[] = {
        {"purrsuit.db-wal", "purrsuit.db-wal is a named pipe (FIFO), not a file the game made; moved it aside to", true},
        {"purrsuit.db-shm", "purrsuit.db-shm is a named pipe (FIFO), not a file the game made; moved it aside to", true},
        {"purrsuit.db", "purrsuit.db is unreadable (it is a named pipe (FIFO)); moved it aside to", true},
        {"analytics.jsonl", "analytics.jsonl (it is a named pipe (FIFO), not a plain file); events are not kept", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::TempDir dir;
        ASSERT_EQ(runGame(dir.path()).code, 0) << "a save to start from";
        const fs::path planted = dir / c.file;
        fs::remove(planted);
        ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);

        auto run = runGame(dir.path());
        EXPECT_EQ(run.code, 0) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("will not be kept"), std::string::npos) << run.out;
        if (c.keptAside) {
            fs::path aside = onlyEntry(dir.path(), std::string(c.file) + ".unreadable-");
            EXPECT_TRUE(isFifo(aside)) << "kept as found: " << aside;
            EXPECT_FALSE(isFifo(planted));
        } else {
            EXPECT_TRUE(isFifo(planted)) << "left as it is";
        }
        EXPECT_TRUE(fs::is_regular_file(dir / "purrsuit.db"));
    }
}

// The store makes its tables as the game starts, before any scene runs: the map's index,
// written later, cannot take the space they need.
TEST(DataFolderFiles, TheStoreHasItsTablesBeforeTheFirstScene) {
    testing_support::TempDir dir;
    auto run = runGame(dir.path());
    ASSERT_EQ(run.code, 0) << run.out;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "purrsuit.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('store_items', 'store_fields')", -1,
                       &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_FALSE(fs::exists(dir / "map-index")) << "nothing of the map yet";
}
