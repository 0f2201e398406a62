#include "engine/storage/storage.h"

#include "engine/log/log.h"
#include "engine/time/wall_clock.h"
#include "support/fault_vfs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

using engine::Log;
using engine::PlayerPrefs;
using engine::Storage;
using testing_support::FaultVfs;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One value of a pragma on the open connection.
std::string pragma(const char* name) {
    sqlite3_stmt* stmt = nullptr;
    std::string sql = std::string("PRAGMA ") + name;
    sqlite3_prepare_v2(Storage::Current()->db(), sql.c_str(), -1, &stmt, nullptr);
    std::string out;
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Register();
        FaultVfs::Heal();
        engine::WallClock::UseManual(1767225600);  // 2026-01-01 00:00 UTC
        Log::Clear();
    }
    void TearDown() override {
        Storage::Close();
        FaultVfs::Heal();
        engine::WallClock::UseReal();
    }
    void open(const engine::StorageOptions& options = {FaultVfs::Name}) {
        auto r = Storage::Open(dir.path(), options);
        ASSERT_TRUE(r.ok) << r.message;
    }
    fs::path file() const { return dir.path() / Storage::FileName; }
    TempDir dir;
};

}  // namespace

TEST(StorageDataDir, ResolvesExplicitThenXdgThenHome) {
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* explicitDir;
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/p", "/given", "/given"},
        {"/x/data", "/home/p", "", "/x/data/purrsuit"},
        {"relative/data", "/home/p", "", "/home/p/.local/share/purrsuit"},  // relative XDG is ignored
        {nullptr, "/home/p", "", "/home/p/.local/share/purrsuit"},
        {nullptr, "", "", ""},
    };
    for (const auto& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(Storage::ResolveDataDir(c.explicitDir).string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    if (hadXdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(StorageTest, CreatesPrivateFoldersAndADurableWalFile) {
    fs::path nested = dir.path() / "a" / "b";
    ASSERT_TRUE(Storage::Open(nested).ok);
    for (const fs::path& p : {dir.path() / "a", nested}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2");  // FULL
    EXPECT_EQ(pragma("user_version"), std::to_string(Storage::LayoutVersion));
    EXPECT_TRUE(fs::is_regular_file(nested / Storage::FileName));
}

TEST_F(StorageTest, ANonFolderOnTheWayIsAClearError) {
    writeAll(dir.path() / "plain", "x");
    auto r = Storage::Open(dir.path() / "plain" / "inner");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("is not a folder"), std::string::npos) << r.message;
    EXPECT_EQ(Storage::Current(), nullptr);
}

TEST_F(StorageTest, PreferencesLastAcrossRunsAndDeleteAsAsked) {
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("GuideState"));
    PlayerPrefs::SetInt("GuideState", 1);
    PlayerPrefs::SetInt("IsFirstCatch", 1);
    PlayerPrefs::SetInt("MoreAppIndex", -3);
    PlayerPrefs::DeleteKey("IsFirstCatch");
    Storage::Close();

    open();
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("MoreAppIndex"), -3);
    EXPECT_FALSE(PlayerPrefs::HasKey("IsFirstCatch"));
    PlayerPrefs::DeleteAll();
    Storage::Close();

    open();
    EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_F(StorageTest, UnchangedPreferencesAndEmptySavesDoNoIo) {
    open();
    PlayerPrefs::SetInt("GuideState", 1);
    long before = FaultVfs::Operations();
    PlayerPrefs::SetInt("GuideState", 1);
    EXPECT_TRUE(PlayerPrefs::Save().ok);
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_EQ(FaultVfs::Operations(), before);
    PlayerPrefs::SetInt("GuideState", 2);
    EXPECT_GT(FaultVfs::Operations(), before);
}

TEST_F(StorageTest, AFailedPreferenceWriteIsKeptAndRetried) {
    open();
    FaultVfs::FailWrites(SQLITE_FULL);
    size_t from = Log::Count();
    PlayerPrefs::SetInt("InDoorPointShow", 1);
    EXPECT_TRUE(Log::Contains("PlayerPrefs: cannot", from));
    EXPECT_EQ(PlayerPrefs::GetInt("InDoorPointShow"), 1);  // the run goes on with it
    EXPECT_FALSE(PlayerPrefs::Save().ok);
    FaultVfs::Heal();
    EXPECT_TRUE(PlayerPrefs::Save().ok);
    Storage::Close();
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("InDoorPointShow"), 1);
}

TEST_F(StorageTest, WithoutAnOpenFolderPreferencesSayWhy) {
    size_t from = Log::Count();
    PlayerPrefs::SetInt("GuideState", 1);
    EXPECT_TRUE(Log::Contains("no data folder is open", from));
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState", 5), 5);
    EXPECT_FALSE(PlayerPrefs::Save().ok);
}

// Files the game cannot read: each is moved aside untouched, logged with its new name, and the
// run goes on with a fresh working file.
TEST_F(StorageTest, UnreadableFilesAreKeptAsideAndTheRunStartsFresh) {
    auto makeDatabase = [&](const char* extraSql) {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; CREATE TABLE t(x); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO t SELECT hex(randomblob(40)) FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, extraSql, nullptr, nullptr, nullptr);
        sqlite3_close(db);  // checkpoints the WAL into the file
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* why;
    } cases[] = {
        {"garbage", [&] { writeAll(file(), std::string(5000, 'g')); }, "not a database file"},
        {"garbage with companions",
         [&] {
             writeAll(file(), "this is not a database at all, not even a little");
             writeAll(file().string() + "-wal", "wal bytes");
             writeAll(file().string() + "-shm", "shm bytes");
         },
         "not a database file"},
        {"empty file", [&] { writeAll(file(), ""); }, "the file is empty"},
        {"truncated database",
         [&] {
             makeDatabase("");
             fs::resize_file(file(), fs::file_size(file()) / 2);
         },
         "malformed"},
        {"unknown layout version", [&] { makeDatabase("PRAGMA user_version=99;"); }, "layout version 99 is unknown"},
        {"foreign database", [&] { makeDatabase(""); }, "without this game's layout"},
        {"folder in place of the file",
         [&] {
             fs::create_directory(file());
             writeAll(file() / "inside", "kept");
         },
         "a folder stands where the file should be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage::Close();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        c.make();
        std::string original = fs::is_regular_file(file()) ? readAll(file()) : readAll(file() / "inside");
        bool hadWal = fs::exists(file().string() + "-wal");
        size_t from = Log::Count();

        ASSERT_NO_FATAL_FAILURE(open());
        const Storage& s = *Storage::Current();
        ASSERT_FALSE(s.setAside().empty());
        fs::path aside = s.setAside().front();
        EXPECT_EQ(aside.parent_path(), dir.path());
        EXPECT_NE(aside.filename().string().find("purrsuit.db.unreadable-20260101T000000Z"), std::string::npos);
        EXPECT_TRUE(Log::Contains(c.why, from));
        EXPECT_TRUE(Log::Contains("moved it aside to " + aside.string(), from));
        EXPECT_EQ(fs::is_regular_file(aside) ? readAll(aside) : readAll(aside / "inside"), original);
        if (hadWal) {
            EXPECT_EQ(readAll(aside.string() + "-wal"), "wal bytes");
            EXPECT_EQ(readAll(aside.string() + "-shm"), "shm bytes");
        }

        PlayerPrefs::SetInt("GuideState", 1);
        Storage::Close();
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_TRUE(Storage::Current()->setAside().empty());  // the fresh file is ours
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 1);
    }
}

TEST_F(StorageTest, ASecondBadFileInTheSameSecondGetsItsOwnName) {
    writeAll(file(), "first bad file, long enough to be no header of a database");
    open();
    Storage::Close();
    fs::remove(file());
    fs::remove(file().string() + "-wal");
    fs::remove(file().string() + "-shm");
    writeAll(file(), "second bad file, long enough to be no header of a database");
    open();
    fs::path second = Storage::Current()->setAside().front();
    EXPECT_EQ(second.filename().string(), "purrsuit.db.unreadable-20260101T000000Z.1");
    EXPECT_EQ(readAll(dir.path() / "purrsuit.db.unreadable-20260101T000000Z"),
              "first bad file, long enough to be no header of a database");
    EXPECT_EQ(readAll(second), "second bad file, long enough to be no header of a database");
}
