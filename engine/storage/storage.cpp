#include "engine/storage/storage.h"

#include "engine/log/log.h"
#include "engine/time/wall_clock.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<Storage> current;
uint64_t openCount = 0;

// mkdir -p, each folder we create private to the user (0700): the file holds the profile.
StorageResult makeDirs(const fs::path& dir) {
    fs::path prefix;
    for (const auto& part : dir) {
        prefix /= part;
        struct stat st {};
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return StorageResult::Fail(fmt::format("{} is not a folder", prefix.string()));
            continue;
        }
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return StorageResult::Fail(
                fmt::format("cannot create folder {}: {}", prefix.string(), std::strerror(errno)));
    }
    return StorageResult::Ok();
}

bool pathExists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Renames without ever replacing what is already at `to`.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: check first (one process owns the data folder).
    if (pathExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Why a file cannot be a database at all, from its first bytes; empty when it may be one.
std::string headerProblem(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};  // absent (a fresh start) or unreadable: the open will say which
    char header[16] = {};
    ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n == static_cast<ssize_t>(sizeof header) && std::memcmp(header, "SQLite format 3", 16) == 0) return {};
    return "not a database file";
}

std::string utcStamp() {
    auto t = static_cast<time_t>(WallClock::NowEpoch());
    struct tm parts {};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}
}  // namespace

fs::path Storage::ResolveDataDir(const fs::path& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "purrsuit";
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return fs::path(home) / ".local" / "share" / "purrsuit";
    return {};
}

StorageResult Storage::Open(const fs::path& dataDir, const StorageOptions& options) {
    Close();
    if (dataDir.empty()) return StorageResult::Fail("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
    if (auto made = makeDirs(dataDir); !made) return made;
    std::unique_ptr<Storage> s(new Storage());
    s->dir_ = dataDir;
    s->file_ = dataDir / FileName;
    if (auto opened = s->openFile(options); !opened) return opened;
    s->generation_ = ++openCount;
    current = std::move(s);
    return StorageResult::Ok();
}

Storage* Storage::Current() { return current.get(); }

void Storage::Close() { current.reset(); }

Storage::~Storage() {
    for (sqlite3_stmt* stmt : {begin_, commit_, rollback_}) sqlite3_finalize(stmt);
    // close_v2: a client still holding statements may finalize them later without harm.
    if (db_) sqlite3_close_v2(db_);
}

namespace {
// Steps a prepared statement that returns no rows.
int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
}  // namespace

StorageResult Storage::openFile(const StorageOptions& options) {
    const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
    // A directory (or anything else that is not a plain file) where the file should be, or an
    // empty file, which SQLite would take for a new database: neither is ours, keep it aside.
    struct stat st {};
    if (::stat(file_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            if (auto moved = moveAside(S_ISDIR(st.st_mode) ? "a folder stands where the file should be"
                                                           : "it is not a plain file");
                !moved)
                return moved;
        } else if (st.st_size == 0) {
            if (auto moved = moveAside("the file is empty"); !moved) return moved;
        }
    }
    if (::stat(file_.c_str(), &st) != 0 && errno == ENOENT)
        if (auto created = createFresh(vfs); !created) return created;
    // Judge the file before SQLite opens it for writing: a read-write open of a bad file may
    // recover or truncate its -wal/-shm companions, and those must be kept as found.
    if (auto why = headerProblem(file_); !why.empty()) {
        if (auto moved = moveAside(why); !moved) return moved;
    } else if (::stat(file_.c_str(), &st) == 0) {
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, vfs) != SQLITE_OK) {
            auto failed = StorageResult::Fail(ErrorText("cannot open " + file_.string()));
            sqlite3_close_v2(db_);
            db_ = nullptr;
            return failed;
        }
        std::string problem;
        auto readable = checkReadable(&problem);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (!readable) return readable;  // an I/O failure, not a bad file: leave the file alone
        if (!problem.empty())
            if (auto moved = moveAside(problem); !moved) return moved;
    }
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK)
        return StorageResult::Fail(ErrorText("cannot open " + file_.string()));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // WAL: a save is one append and a crash never leaves a half-written page behind.
    // synchronous=FULL: a save reported as done survives a power cut.
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        if (auto text = sqlite3_column_text(stmt, 0)) mode = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    if (mode != "wal") return StorageResult::Fail(ErrorText("cannot switch " + file_.string() + " to WAL"));
    if (auto r = Exec("PRAGMA synchronous=FULL"); !r) return r;
    // Judged above: the layout is this game's, or the file is new and still without tables.
    int version = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (version != LayoutVersion)
        if (auto r = createLayout(); !r) return r;
    // Saves are what the game waits for: their fixed statements are prepared once.
    if (sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "ROLLBACK", -1, &rollback_, nullptr) != SQLITE_OK)
        return StorageResult::Fail(ErrorText("cannot prepare transactions"));
    return loadPrefs();
}

// Empty `why` when the file is fine; otherwise why it is not ours to read.
StorageResult Storage::checkReadable(std::string* why) {
    auto badFile = [](int rc) {
        int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    };
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::string problems;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto text = sqlite3_column_text(stmt, 0);
            std::string line = text ? reinterpret_cast<const char*>(text) : "";
            if (line != "ok" && problems.size() < 200) problems += (problems.empty() ? "" : "; ") + line;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        if (!badFile(rc)) return StorageResult::Fail(ErrorText("cannot read " + file_.string()));
        *why = fmt::format("not a readable database ({})", sqlite3_errstr(rc));
        return StorageResult::Ok();
    }
    if (!problems.empty()) {
        *why = "the database is damaged: " + problems;
        return StorageResult::Ok();
    }
    int version = -1;
    long tables = 0;
    if (sqlite3_prepare_v2(db_, "SELECT (SELECT user_version FROM pragma_user_version), "
                                "(SELECT count(*) FROM sqlite_schema)",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
        tables = sqlite3_column_int64(stmt, 1);
    }
    sqlite3_finalize(stmt);
    if (version < 0) return StorageResult::Fail(ErrorText("cannot read the layout version of " + file_.string()));
    if (version == 0 && tables > 0)
        *why = "a database without this game's layout";
    else if (version > LayoutVersion)
        *why = fmt::format("layout version {} is unknown to this game (it knows {})", version, LayoutVersion);
    return StorageResult::Ok();
}

// A new file is built under a temporary name and renamed into place, so a run killed while
// creating it leaves either no file or a complete one, never an empty or half-made file.
StorageResult Storage::createFresh(const char* vfs) {
    fs::path building = file_.string() + ".new";
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        ::unlink((building.string() + companion).c_str());  // a crashed earlier attempt: never held data
    if (sqlite3_open_v2(building.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) != SQLITE_OK) {
        auto failed = StorageResult::Fail(ErrorText("cannot create " + building.string()));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return failed;
    }
    StorageResult made = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    if (made) made = createLayout();
    if (made && sqlite3_close(db_) != SQLITE_OK) made = StorageResult::Fail(ErrorText("cannot close " + building.string()));
    else if (!made) sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!made) return made;
    if (!renameNoReplace(building, file_))
        return StorageResult::Fail(fmt::format("cannot move {} into place: {}", building.string(), std::strerror(errno)));
    // The rename itself must survive a power cut.
    int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return StorageResult::Ok();
}

StorageResult Storage::createLayout() {
    // The stored preferences; the game-data store adds its own tables under the same version.
    return Exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version=1;"
        "COMMIT;");
}

StorageResult Storage::moveAside(const std::string& why) {
    std::string base = file_.filename().string() + ".unreadable-" + utcStamp();
    fs::path target = file_.parent_path() / base;
    for (int n = 1; pathExists(target) || pathExists(target.string() + "-wal") || pathExists(target.string() + "-shm"); ++n)
        target = file_.parent_path() / fmt::format("{}.{}", base, n);
    if (!renameNoReplace(file_, target))
        return StorageResult::Fail(fmt::format("{} is unreadable ({}) and cannot be moved aside: {}", file_.string(),
                                               why, std::strerror(errno)));
    setAside_.push_back(target);
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file_.string() + companion, to = target.string() + companion;
        if (!pathExists(from)) continue;
        if (!renameNoReplace(from, to))
            return StorageResult::Fail(fmt::format("cannot move {} aside to {}: {}", from.string(), to.string(),
                                                   std::strerror(errno)));
        setAside_.push_back(to);
    }
    Log::Warningf("Storage: {} is unreadable ({}); moved it aside to {} and started a fresh file", file_.string(),
                  why, target.string());
    return StorageResult::Ok();
}

StorageResult Storage::loadPrefs() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK)
        return StorageResult::Fail(ErrorText("cannot read the stored preferences"));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        prefs_[key ? key : ""] = sqlite3_column_int(stmt, 1);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return StorageResult::Fail(ErrorText("cannot read the stored preferences"));
    return StorageResult::Ok();
}

StorageResult Storage::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return StorageResult::Ok();
    std::string text = ErrorText(fmt::format("{} failed", sql));
    sqlite3_free(error);
    if (!sqlite3_get_autocommit(db_)) Rollback();
    return StorageResult::Fail(text);
}

StorageResult Storage::Begin() {
    if (stepOnce(begin_) == SQLITE_OK) return StorageResult::Ok();
    return StorageResult::Fail(ErrorText("cannot start a transaction"));
}

StorageResult Storage::Commit() {
    if (stepOnce(commit_) == SQLITE_OK) return StorageResult::Ok();
    auto failed = StorageResult::Fail(ErrorText("cannot commit"));
    Rollback();
    return failed;
}

void Storage::Rollback() {
    if (!sqlite3_get_autocommit(db_)) stepOnce(rollback_);
}

std::string Storage::ErrorText(const std::string& doing) const {
    if (!db_) return doing;
    int code = sqlite3_extended_errcode(db_);
    return fmt::format("{}: {} ({})", doing, sqlite3_errmsg(db_), sqlite3_errstr(code));
}

// ---- stored preferences

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    Storage* s = Storage::Current();
    if (!s) return defaultValue;
    auto it = s->prefs_.find(key);
    return it == s->prefs_.end() ? defaultValue : it->second;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Storage* s = Storage::Current();
    return s && s->prefs_.count(key) > 0;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Storage* s = Storage::Current();
    if (!s) {
        Log::Errorf("PlayerPrefs: no data folder is open; \"{}\" = {} is not stored", key, value);
        return;
    }
    auto it = s->prefs_.find(key);
    if (it != s->prefs_.end() && it->second == value && s->prefsDirty_.count(key) == 0) return;
    s->prefs_[key] = value;
    s->prefsDirty_.insert(key);
    flush(*s);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Storage* s = Storage::Current();
    if (!s || s->prefs_.erase(key) == 0) return;
    s->prefsDirty_.insert(key);
    flush(*s);
}

void PlayerPrefs::DeleteAll() {
    Storage* s = Storage::Current();
    if (!s) return;
    for (const auto& [key, value] : s->prefs_) s->prefsDirty_.insert(key);
    s->prefs_.clear();
    flush(*s);
}

StorageResult PlayerPrefs::Save() {
    Storage* s = Storage::Current();
    if (!s) return StorageResult::Fail("PlayerPrefs: no data folder is open");
    return flush(*s);
}

std::map<std::string, int> PlayerPrefs::All() {
    Storage* s = Storage::Current();
    return s ? s->prefs_ : std::map<std::string, int>{};
}

StorageResult PlayerPrefs::flush(Storage& s) {
    if (s.prefsDirty_.empty()) return StorageResult::Ok();
    sqlite3* db = s.db_;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* drop = nullptr;
    auto fail = [&](const std::string& doing, std::string why = {}) {
        auto result = StorageResult::Fail(why.empty() ? s.ErrorText(doing) : why);
        sqlite3_finalize(put);
        sqlite3_finalize(drop);
        s.Rollback();
        Log::Errorf("PlayerPrefs: {}; kept in memory, retried on the next change", result.message);
        return result;
    };
    if (sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &drop, nullptr) != SQLITE_OK)
        return fail("cannot prepare the preference writes");
    if (auto begun = s.Begin(); !begun) return fail("", begun.message);
    for (const auto& key : s.prefsDirty_) {
        auto it = s.prefs_.find(key);
        sqlite3_stmt* stmt = it != s.prefs_.end() ? put : drop;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it != s.prefs_.end()) sqlite3_bind_int(stmt, 2, it->second);
        if (sqlite3_step(stmt) != SQLITE_DONE) return fail(fmt::format("cannot store preference \"{}\"", key));
    }
    sqlite3_finalize(put);
    sqlite3_finalize(drop);
    put = drop = nullptr;
    if (auto committed = s.Commit(); !committed) return fail("", committed.message);
    s.prefsDirty_.clear();
    return StorageResult::Ok();
}

}  // namespace engine
