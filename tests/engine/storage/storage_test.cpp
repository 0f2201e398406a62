/*
 * Drives Storage and PlayerPrefs against real SQLite files in a temporary folder, in most tests
 * through FaultVfs, which can make writes fail, stop files growing and count operations. The usual
 * path is to open the folder, set preferences, close, change the files or switch on a fault, open
 * again, and then read the values, the set-aside list, the log and SaveStatus. The open storage,
 * the faults, the clock and the log are shared by the whole process, so the fixture puts them into
 * a known state around each test. Log and operation counts are compared with a mark taken just
 * before the action being checked.
 */
#include "engine/storage/storage.h"

#include "engine/log/log.h"
#include "engine/storage/save_status.h"
#include "engine/time/wall_clock.h"
#include "support/fault_vfs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string readWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in place before
// the next Storage::Open looks at them.
void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// One value of a pragma on the open connection.
std::string pragma(const char* name) {
    // Needs an open Storage, as Current() is dereferenced. The value comes back as text, so
    // synchronous reads "2"; if the statement yields no row the result is an empty string.
    sqlite3_stmt* stmt = nullptr;
    std::string sql = std::string("PRAGMA ") + name;
    sqlite3_prepare_v2(Storage::Current()->db(), sql.c_str(), -1, &stmt, nullptr);
    std::string out;
    // The column text belongs to the statement, so it is copied into out before sqlite3_finalize
    // frees it.
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

// Each test gets its own fixture object and so its own folder. dir outlives TearDown, which means
// the database is closed while its folder still exists.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Register();
        FaultVfs::Heal();
        // A clock that stands still makes the time in set-aside names predictable: they end in
        // unreadable-20260101T000000Z.
        engine::WallClock::UseManual(1767225600);  // 2026-01-01 00:00 UTC
        Log::Clear();
    }
    void TearDown() override {
        Storage::Close();
        FaultVfs::Heal();
        engine::WallClock::UseReal();
    }
    // The ASSERT here returns only from this helper, not from the test that called it. Callers
    // that go on to dereference Storage::Current() in a loop wrap the call in
    // ASSERT_NO_FATAL_FAILURE, so a failed open ends the test instead of leading to a null
    // pointer.
    void open(const engine::StorageOptions& options = {FaultVfs::Name}) {
        auto r = Storage::Open(dir.path(), options);
        ASSERT_TRUE(r.ok()) << r.message();
    }
    fs::path file() const { return dir.path() / Storage::FileName; }
    TempDir dir;
};

}  // namespace

TEST(StorageDataDir, ResolvesExplicitThenXdgThenHome) {
    // The values are copied at once because setenv may invalidate the pointers getenv returned.
    // hadXdg is kept apart since an empty string alone cannot tell an unset variable from an empty
    // one.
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
    // Each case sets both variables, so nothing carries over from the case before. The rows go
    // down the order of preference: /given wins over /x/data, /x/data wins over HOME, and with no
    // source at all the result is an empty path.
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
    // Two levels are missing, so the test also covers the parent that has to be made on the way to
    // the folder asked for.
    fs::path nested = dir.path() / "a" / "b";
    ASSERT_TRUE(Storage::Open(nested).ok());
    for (const fs::path& p : {dir.path() / "a", nested}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        // The mask drops the file-type bits, leaving only the permissions to compare.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2");  // FULL
    EXPECT_EQ(pragma("user_version"), std::to_string(Storage::LayoutVersion));
    EXPECT_TRUE(fs::is_regular_file(nested / Storage::FileName));
}

TEST_F(StorageTest, ANonFolderOnTheWayIsAClearError) {
    writeAll(dir.path() / "plain", "x");
    // inner would have to be made below a plain file. The open must fail and leave no current
    // storage behind.
    auto r = Storage::Open(dir.path() / "plain" / "inner");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("is not a folder"), std::string::npos) << r.message();
    EXPECT_EQ(Storage::Current(), nullptr);
}

TEST_F(StorageTest, PreferencesLastAcrossRunsAndDeleteAsAsked) {
    open();
    // The default is only returned, not stored: HasKey is still false after the call.
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState", 7), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("GuideState"));
    PlayerPrefs::SetInt("GuideState", 1);
    PlayerPrefs::SetInt("IsFirstCatch", 1);
    PlayerPrefs::SetInt("MoreAppIndex", -3);
    PlayerPrefs::DeleteKey("IsFirstCatch");
    Storage::Close();

    // Closing and opening again stands for a new run, so from here the values come from the file:
    // one plain, one negative, and one set and then deleted within the same run.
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
    // The mark is taken after the first save, so its own I/O is not counted.
    long before = FaultVfs::Operations();
    PlayerPrefs::SetInt("GuideState", 1);
    EXPECT_TRUE(PlayerPrefs::Save().ok());
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_EQ(FaultVfs::Operations(), before);
    PlayerPrefs::SetInt("GuideState", 2);
    // A value that really changes must move the counter; otherwise the equality above would hold
    // even if nothing were being counted.
    EXPECT_GT(FaultVfs::Operations(), before);
}

TEST_F(StorageTest, AFailedPreferenceWriteIsKeptAndRetried) {
    open();
    // From here writes report a full disk. The new value must stay readable in memory and stay
    // due, so that Save() fails now and succeeds after Heal() without the value being set again.
    FaultVfs::FailWrites(SQLITE_FULL);
    size_t from = Log::Count();
    PlayerPrefs::SetInt("InDoorPointShow", 1);
    EXPECT_TRUE(Log::Contains("PlayerPrefs: cannot", from));
    EXPECT_EQ(PlayerPrefs::GetInt("InDoorPointShow"), 1);  // the run goes on with it
    EXPECT_FALSE(PlayerPrefs::Save().ok());
    FaultVfs::Heal();
    EXPECT_TRUE(PlayerPrefs::Save().ok());
    Storage::Close();
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("InDoorPointShow"), 1);
}

TEST_F(StorageTest, WithoutAnOpenFolderPreferencesLiveInMemoryAndSaySoOnce) {
    // SaveStatus is shared between tests, so it is cleared before checking what two sets without
    // an open folder do to it.
    engine::SaveStatus::Reset();
    size_t from = Log::Count();
    PlayerPrefs::SetInt("GuideState", 1);
    PlayerPrefs::SetInt("GuideState", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState", 5), 2) << "the run goes on with it";
    EXPECT_FALSE(PlayerPrefs::Save().ok());
    EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
    int said = 0;
    // Each comparison adds 0 or 1, so said counts the matching lines. Two sets must give one.
    for (const auto& e : Log::EntriesSince(from)) said += e.text.find("will not be kept") != std::string::npos;
    EXPECT_EQ(said, 1);
}

// Saves that keep failing: one line when they start, the count when they work again.
TEST_F(StorageTest, FailedSavesAreLoggedOnceThenCounted) {
    open();
    PlayerPrefs::SetInt("MoreAppIndex", 0);
    FaultVfs::FailWrites(SQLITE_FULL);
    size_t from = Log::Count();
    // An unchanged value would do no I/O, so each i has to differ from the value before it: 0 is
    // stored first and the loop runs from 1 to 200. That makes 200 failed attempts, counted as one
    // problem with one log line.
    for (int i = 1; i <= 200; ++i) PlayerPrefs::SetInt("MoreAppIndex", i);
    EXPECT_EQ(Log::Count() - from, 1u) << "one line for 200 failed saves";
    EXPECT_TRUE(Log::Contains("Saving failed: PlayerPrefs: cannot", from));
    EXPECT_TRUE(Log::Contains("database or disk is full", from));
    EXPECT_EQ(engine::SaveStatus::failedSaves(), 200u);
    EXPECT_EQ(engine::SaveStatus::problems(), 1u);
    FaultVfs::Heal();
    EXPECT_TRUE(PlayerPrefs::Save().ok());
    EXPECT_TRUE(Log::Contains("Saving works again; 200 saves had failed", from));
    EXPECT_TRUE(engine::SaveStatus::progressKept());
    Storage::Close();
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("MoreAppIndex"), 200) << "the last value, written once space came back";
}

// The write-ahead log is copied back and restarted long before it could fill a disk.
TEST_F(StorageTest, TheLogStaysBoundedOverManySaves) {
    open();
    int64_t largest = 0;
    for (int i = 0; i < 400; ++i) {
        // Fifty keys are written in turn and each gets a new value every time, key0 for instance
        // 0, 50, 100, so all 400 calls really save.
        PlayerPrefs::SetInt("key" + std::to_string(i % 50), i);
        largest = std::max(largest, Storage::Current()->LogBytes());
    }
    // A frame in SQLite's write-ahead log is a 24-byte header followed by one page, here 4096
    // bytes, so 4120 bytes in all.
    const int64_t page = 4096 + 24;
    // The lower bound keeps the upper one meaningful: a log that was never used would pass that
    // one with no effort.
    EXPECT_GT(largest, 16 * page) << "the saves went through the log";
    // The 4 extra frames leave room for going past the limit before the log is copied back, and
    // the 32 bytes are the log file's own header.
    EXPECT_LE(largest, (Storage::CheckpointPages + 4) * page + 32);
}

// A disk with no space left beyond what the files already hold: the log is copied back into
// the file and starts over in its own space, so every save still lands.
TEST_F(StorageTest, WithNoRoomToGrowSavesReuseTheLogsSpace) {
    open();
    for (int i = 0; i < 30; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);  // some log to reuse
    FaultVfs::StopGrowth(true);
    size_t from = Log::Count();
    // Ten rounds over the 30 keys already in the file, each with a new value. The last is i = 299,
    // which writes 1299 to key29, the value read back at the end.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetInt("key" + std::to_string(i % 30), 1000 + i);
    EXPECT_EQ(PlayerPrefs::Pending(), 0u);
    EXPECT_TRUE(engine::SaveStatus::progressKept());
    EXPECT_FALSE(Log::Contains("Saving failed", from));
    FaultVfs::Heal();
    Storage::Close();
    open();
    EXPECT_EQ(PlayerPrefs::GetInt("key29"), 1299);
}

// The folder can be read but not written (read-only medium, or a full disk at start): the
// saved game opens read-only, the run plays on with it and says progress is not kept.
TEST_F(StorageTest, AFileThatCannotBeWrittenOpensReadOnly) {
    struct Case {
        const char* name;
        void (*fault)(bool);
        const char* reason;
    } cases[] = {
        {"read-only folder", &FaultVfs::ReadOnlyFolder, "read-only"},
        {"full disk at start", &FaultVfs::FailShm, "is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault of the previous case is lifted and its storage closed before the folder is
        // emptied, so no open connection is left on files that are being deleted.
        FaultVfs::Heal();
        Storage::Close();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        open();
        PlayerPrefs::SetInt("GuideState", 7);
        Storage::Close();
        // Read after Close(), when the save is at rest, so the comparison at the end of the case
        // shows any byte the read-only run changed.
        std::string before = readWhole(file());
        // The fault has to be on before the open, because it is the open that must notice it and
        // fall back to reading.
        c.fault(true);
        long writes = FaultVfs::Writes();
        ASSERT_NO_FATAL_FAILURE(open());
        const Storage& s = *Storage::Current();
        EXPECT_TRUE(s.readOnly());
        EXPECT_TRUE(s.setAside().empty());
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 7);
        EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
        EXPECT_NE(engine::SaveStatus::reason().find(c.reason), std::string::npos) << engine::SaveStatus::reason();
        // Searched from the start of the log, so neither case may report SQLite's general error
        // text in place of the real reason.
        EXPECT_FALSE(Log::Contains("disk I/O error"));
        PlayerPrefs::SetInt("GuideState", 8);
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 8) << "kept in memory for the run";
        EXPECT_FALSE(PlayerPrefs::Save().ok());
        // The writes mark was taken before the open, so this covers the open, the changed
        // preference and the failed Save() together.
        EXPECT_EQ(FaultVfs::Writes(), writes) << "nothing is attempted";
        Storage::Close();
        EXPECT_EQ(readWhole(file()), before);
    }
}

TEST_F(StorageTest, ASecondCopyOnTheFolderIsTurnedAway) {
    open();
    Storage::Close();
    // The other copy: it holds the lock as a running game does.
    int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file description, so a second descriptor conflicts with Storage
    // even within one process, as another process would. LOCK_NB makes the call fail rather than
    // wait, so it also proves that Close() gave the lock up.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto r = Storage::Open(dir.path(), {FaultVfs::Name});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(Storage::LastOpenFailure(), engine::OpenFailure::InUse);
    EXPECT_NE(r.message().find("already running with the data folder " + dir.path().string()), std::string::npos)
        << r.message();
    EXPECT_EQ(Storage::Current(), nullptr);
    ::close(other);
    // With the other descriptor closed its lock is gone. The same folder opens again, and the
    // earlier failure must not linger.
    open();
    EXPECT_EQ(Storage::LastOpenFailure(), engine::OpenFailure::None);
}

TEST_F(StorageTest, FilesArePrivateWhateverTheUmaskAndAnOpenFolderIsClosed) {
    ::chmod(dir.path().c_str(), 0755);
    // With a umask of 0 the system takes no permissions away, so private files can only come from
    // the modes the game sets itself. The umask is process-wide and is put back as soon as the
    // files exist.
    mode_t old = ::umask(0);
    open();
    PlayerPrefs::SetInt("GuideState", 1);
    ::umask(old);
    auto mode = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(dir.path()), 0700u);
    // Checked while the storage is still open, because the -wal and -shm files belong to a running
    // connection and may be gone after a close. The empty suffix is the save itself.
    for (const char* companion : {"", "-wal", "-shm"}) EXPECT_EQ(mode(file().string() + companion), 0600u) << companion;
}

// Files the game cannot read: each is moved aside untouched, logged with its new name, and the
// run goes on with a fresh working file.
TEST_F(StorageTest, UnreadableFilesAreKeptAsideAndTheRunStartsFresh) {
    // Builds a valid database with plain SQLite calls, without the game's layout. The 3000 rows of
    // 80 hex characters take up at least 240,000 bytes, so the file spans many pages and cutting
    // it in half loses real data. extraSql then adds what the case is about; with an empty string
    // user_version stays 0.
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
        {"cut inside its last page",
         [&] {
             makeDatabase("PRAGMA user_version=1;");
             // One byte less is enough: the file size is no longer a whole number of pages.
             fs::resize_file(file(), fs::file_size(file()) - 1);
         },
         "the file ends inside a page"},
        {"a value cut at a NUL",
         [&] { makeDatabase("PRAGMA user_version=1; INSERT INTO t VALUES('cut' || char(0) || 'short');"); },
         "a value in table t is cut short"},
        {"a symbolic link in place of the file",
         [&] {
             writeAll(dir.path() / "elsewhere", "someone else's file");
             fs::create_symlink(dir.path() / "elsewhere", file());
         },
         "it is a symbolic link"},
        {"a value cut at a NUL in a table whose name holds a quote",
         [&] {
             // Inside a quoted SQL name a doubled quote stands for one, so the table is called
             // a"b, and the message must show it in that form.
             makeDatabase("PRAGMA user_version=1; CREATE TABLE \"a\"\"b\"(x);"
                          "INSERT INTO \"a\"\"b\" VALUES('cut' || char(0) || 'short');");
         },
         "a value in table a\"b is cut short"},
        {"a table that cannot be read",
         [&] {
             // With writable_schema on, a row can be put straight into the schema. It lists a
             // table v whose module does not exist, so the file itself is sound but reading v
             // fails.
             makeDatabase("PRAGMA user_version=1; PRAGMA writable_schema=ON; INSERT INTO sqlite_schema "
                          "VALUES('table', 'v', 'v', 0, 'CREATE VIRTUAL TABLE v USING nosuchmodule(x)');");
         },
         "table v cannot be read (no such module: nosuchmodule)"},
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
        // The link test comes first because is_regular_file follows links. For a link its target
        // path is compared, for a folder the file inside it, so each kind is checked to have moved
        // as it was and not as a copy of what it leads to.
        std::string original = fs::is_symlink(file())       ? fs::read_symlink(file()).string()
                               : fs::is_regular_file(file()) ? readWhole(file())
                                                             : readWhole(file() / "inside");
        // Noted before the open, since the fresh working file gets a -wal of its own under the
        // same name.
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
        EXPECT_EQ(fs::is_symlink(aside)        ? fs::read_symlink(aside).string()
                  : fs::is_regular_file(aside) ? readWhole(aside)
                                               : readWhole(aside / "inside"),
                  original);
        // Companions move together with their file and keep their suffix at the end of the new
        // name, so the set still belongs together.
        if (hadWal) {
            EXPECT_EQ(readWhole(aside.string() + "-wal"), "wal bytes");
            EXPECT_EQ(readWhole(aside.string() + "-shm"), "shm bytes");
        }

        // A second open shows that the replacement is a proper save: it is accepted, nothing more
        // is set aside, and the value written to it is read back.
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
    // The fresh file and its companions go first, so the second bad file stands alone and is
    // judged by its own bytes. Removing a companion that is not there is no error.
    fs::remove(file());
    fs::remove(file().string() + "-wal");
    fs::remove(file().string() + "-shm");
    writeAll(file(), "second bad file, long enough to be no header of a database");
    open();
    fs::path second = Storage::Current()->setAside().front();
    // The clock has not moved, so the plain name is already taken by the first file. The second
    // gets .1 added, and the first must keep its contents.
    EXPECT_EQ(second.filename().string(), "purrsuit.db.unreadable-20260101T000000Z.1");
    EXPECT_EQ(readWhole(dir.path() / "purrsuit.db.unreadable-20260101T000000Z"),
              "first bad file, long enough to be no header of a database");
    EXPECT_EQ(readWhole(second), "second bad file, long enough to be no header of a database");
}

// SQLite drops a log whose header does not check out; the game keeps it and says so.
TEST_F(StorageTest, AGarbageLogBesideAGoodSaveIsKeptAsideAndTheSaveReads) {
    open();
    PlayerPrefs::SetInt("GuideState", 3);
    Storage::Close();
    const std::string garbage(5000, 'w');
    writeAll(file().string() + "-wal", garbage);
    size_t from = Log::Count();
    open();
    const Storage& s = *Storage::Current();
    ASSERT_EQ(s.setAside().size(), 1u);
    EXPECT_EQ(readWhole(s.setAside().front()), garbage);
    // Only the log moved, so the suffix follows -wal. When the save itself is moved, -wal comes
    // after the time instead.
    EXPECT_EQ(s.setAside().front().filename(), "purrsuit.db-wal.unreadable-20260101T000000Z");
    EXPECT_TRUE(Log::Contains("the write-ahead log " + file().string() + "-wal is unreadable", from));
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 3);
    // A log SQLite wrote itself (a run that was killed) is recovered, not set aside.
    PlayerPrefs::SetInt("GuideState", 4);
    // Copied while the storage is open, which is the state a killed run leaves behind; after
    // Close() the log would be that of a clean end. The copy is then put back beside the save for
    // the next open to find.
    fs::copy_file(file().string() + "-wal", dir / "live-wal");
    Storage::Close();
    fs::copy_file(dir / "live-wal", file().string() + "-wal", fs::copy_options::overwrite_existing);
    open();
    EXPECT_TRUE(Storage::Current()->setAside().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 4);
}

// A killed run's file may end inside a page the log still holds whole: SQLite recovers it from
// the log, so the file is not set aside.
TEST_F(StorageTest, AFileCutShortWithTheWholePageInItsLogIsRecovered) {
    open();
    PlayerPrefs::SetInt("GuideState", 5);
    TempDir killed;
    // Both files are copied from under an open storage, so the pair looks like that of a run that
    // never closed: the log still holds pages in full.
    fs::copy_file(file(), killed / Storage::FileName);
    fs::copy_file(file().string() + "-wal", killed.path() / (std::string(Storage::FileName) + "-wal"));
    Storage::Close();
    // The same cut of one byte gets a file without a log set aside as ending inside a page. Here
    // the log makes the difference.
    fs::resize_file(killed / Storage::FileName, fs::file_size(killed / Storage::FileName) - 1);
    auto r = Storage::Open(killed.path(), {FaultVfs::Name});
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_TRUE(Storage::Current()->setAside().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 5);
}

// Names read from the file are quoted, never pasted: a table of any name is read like any other.
TEST_F(StorageTest, ATableWhoseNameHoldsAQuoteIsReadAndTheSaveIsUsed) {
    open();
    PlayerPrefs::SetInt("GuideState", 6);
    // The table is added to a real save through the game's own connection, so the layout is right
    // and only the name is unusual. Its value is whole, unlike the cut one in the unreadable
    // cases.
    ASSERT_EQ(sqlite3_exec(Storage::Current()->db(), "CREATE TABLE \"a\"\"b\"(x); INSERT INTO \"a\"\"b\" VALUES('y')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Storage::Close();
    open();
    EXPECT_TRUE(Storage::Current()->setAside().empty());
    EXPECT_FALSE(Storage::Current()->readOnly());
    EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 6);
    EXPECT_TRUE(engine::SaveStatus::progressKept());
}

// SQLite opens the save's log and index itself: anything but a plain file there (a link to
// elsewhere, a folder) is not the game's. It goes aside under its own name, which the log line
// gives with what it was, and the game goes on with the save and keeps progress.
TEST_F(StorageTest, ALinkOrFolderBesideTheSaveIsKeptAsideAndTheGamePlaysOn) {
    struct Case {
        const char* companion;
        bool link;  // else a folder
        const char* said;
    } cases[] = {
        {"-wal", true, "is a symbolic link to "},
        {"-shm", true, "is a symbolic link to "},
        {"-wal", false, "is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.companion) + (c.link ? " link" : " folder"));
        Storage::Close();
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        open();
        PlayerPrefs::SetInt("GuideState", 3);
        Storage::Close();
        const fs::path planted = file().string() + c.companion;
        const fs::path elsewhere = dir / "elsewhere";
        // The target has contents of its own, so that following the link, in reading or in
        // writing, would show up when it is read again below.
        writeAll(elsewhere, "someone else's file");
        // A companion may be left from the run above, and neither a link nor a folder can be made
        // where a file already stands.
        fs::remove(planted);
        if (c.link) fs::create_symlink(elsewhere, planted);
        else fs::create_directory(planted);
        size_t from = Log::Count();

        ASSERT_NO_FATAL_FAILURE(open());
        const Storage& s = *Storage::Current();
        EXPECT_FALSE(s.readOnly());
        // Exactly one entry: the companion goes and the save stays, which is why GuideState still
        // reads 3 below.
        ASSERT_EQ(s.setAside().size(), 1u);
        const fs::path aside = s.setAside().front();
        EXPECT_EQ(aside.filename().string(), std::string("purrsuit.db") + c.companion + ".unreadable-20260101T000000Z");
        EXPECT_EQ(c.link ? fs::is_symlink(aside) : fs::is_directory(aside), true) << "kept as found";
        // For a link the log line also has to give the target; for a folder nothing follows the
        // words.
        EXPECT_TRUE(Log::Contains(planted.string() + " " + c.said + (c.link ? elsewhere.string() : ""), from));
        EXPECT_TRUE(Log::Contains("moved it aside to " + aside.string(), from));
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 3);
        EXPECT_TRUE(engine::SaveStatus::progressKept()) << engine::SaveStatus::reason();
        PlayerPrefs::SetInt("GuideState", 4);
        // Nothing pending means the change reached the file at once, through a companion made in
        // place of the planted one.
        EXPECT_EQ(PlayerPrefs::Pending(), 0u);
        EXPECT_EQ(readWhole(elsewhere), "someone else's file");
        Storage::Close();
        open();
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 4);
    }
}

// "Private" takes away what the group and others may do, never what the owner allowed
// themselves. A save or folder the owner made read-only is played read-only and nothing in it
// is written, made or moved (the system lets root write anything: the game asks the bits).
TEST_F(StorageTest, MakingItPrivateKeepsTheOwnersBitsAndAReadOnlySaveIsOnlyRead) {
    enum class Kept { Writable, FileReadOnly, FolderReadOnly };
    struct Case {
        const char* name;
        // The expected modes are the given ones with the group and other bits cleared: 0666
        // becomes 0600, 0444 becomes 0400 and 0555 becomes 0500. The owner's digit never changes.
        mode_t file, folder, fileAfter, folderAfter;
        Kept kept;
    } cases[] = {
        {"open to everyone", 0666, 0777, 0600, 0700, Kept::Writable},
        {"save made read-only", 0444, 0700, 0400, 0700, Kept::FileReadOnly},
        {"folder made read-only", 0644, 0555, 0600, 0500, Kept::FolderReadOnly},
    };
    auto mode = [](const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    };
    auto listing = [&] {
        std::string out;
        for (const auto& e : fs::directory_iterator(dir.path())) out += e.path().filename().string() + " ";
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage::Close();
        ::chmod(dir.path().c_str(), 0700);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        open();
        PlayerPrefs::SetInt("GuideState", 7);
        Storage::Close();
        ASSERT_EQ(::chmod(file().c_str(), c.file), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folder), 0);
        // Contents and names are both taken after the close, so a later difference can only come
        // from the run that follows.
        const std::string bytes = readWhole(file()), names = listing();

        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(mode(file()), c.fileAfter);
        EXPECT_EQ(mode(dir.path()), c.folderAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("GuideState"), 7);
        const bool readOnly = c.kept != Kept::Writable;
        EXPECT_EQ(Storage::Current()->readOnly(), readOnly);
        if (readOnly) {
            // The mode in the reason is the one after tightening, so a save given as 0444 is
            // reported as 400 and a folder given as 0555 as 500.
            const std::string why = c.kept == Kept::FileReadOnly
                                        ? "the saved game file " + file().string() + " is read-only (mode 400)"
                                        : "the data folder " + dir.path().string() + " is read-only (mode 500)";
            EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
            EXPECT_NE(engine::SaveStatus::reason().find(why), std::string::npos) << engine::SaveStatus::reason();
            PlayerPrefs::SetInt("GuideState", 8);
            EXPECT_FALSE(PlayerPrefs::Save().ok());
            // Closed before comparing, so that anything written or tidied up at the end of a run
            // would be caught as well.
            Storage::Close();
            EXPECT_EQ(readWhole(file()), bytes);
            EXPECT_EQ(listing(), names) << "nothing made or moved";
        } else {
            PlayerPrefs::SetInt("GuideState", 8);
            EXPECT_EQ(PlayerPrefs::Pending(), 0u);
        }
    }
    // The last case leaves the folder without its write bit, and entries cannot be removed from
    // such a folder by an ordinary user. The bit is given back once nothing is open there.
    Storage::Close();
    ::chmod(dir.path().c_str(), 0700);
}

// In a folder its owner made read-only there is no save to read and none may be made: the run
// keeps nothing, and says why.
TEST_F(StorageTest, AReadOnlyFolderWithoutASaveGetsNone) {
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    // Called directly because a failure is expected here and the helper would assert success. The
    // folder's mode is restored straight after, before any check.
    auto r = Storage::Open(dir.path(), {FaultVfs::Name});
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("the data folder " + dir.path().string() + " is read-only (mode 500)"), std::string::npos)
        << r.message();
    EXPECT_EQ(engine::SaveStatus::health(), engine::SaveHealth::NotKept);
    // Even a refused open must leave nothing behind, neither a database nor a lock file.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}
