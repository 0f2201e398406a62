#include "engine/storage/storage.h"

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/storage/save_status.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<Storage> current;
uint64_t openCount = 0;
OpenFailure lastFailure = OpenFailure::None;
// The preferences of a run that has no data folder to keep them in.
std::map<std::string, int> memoryPrefs;

constexpr int openFlags = SQLITE_OPEN_NOFOLLOW;

// mkdir -p, each folder we create private to the user (0700): the file holds the profile.
Result<> makeDirs(const fs::path& dir) {
    fs::path prefix;
    for (const auto& part : dir) {
        prefix /= part;
        struct stat st {};
        if (::stat(prefix.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return Result<>::Fail(fmt::format("{} is not a folder", prefix.string()));
            continue;
        }
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return Result<>::Fail(fmt::format("cannot create folder {}: {}", prefix.string(), std::strerror(errno)));
    }
    return Result<>::Ok();
}

// A data folder or file open to other users is made private, if it is ours: a shared folder
// (sticky, as /tmp) or someone else's is left as it is. Only the group's and others' bits go:
// what the owner allowed themselves stays (a save they made read-only is kept so).
void makePrivate(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || (st.st_mode & 077) == 0) return;
    if (st.st_uid != ::geteuid() || (st.st_mode & S_ISVTX) || S_ISLNK(st.st_mode)) return;
    const mode_t kept = st.st_mode & 07700;
    if (::chmod(p.c_str(), kept) == 0)
        Log::Infof("Storage: {} was open to other users (mode {:o}); made it private ({:o})", p.string(),
                   st.st_mode & 0777, kept & 0777);
}

// Why the owner's own mode bits forbid writing `p` (the system does not ask them of root);
// empty when they allow it or `p` is not the owner's.
std::string ownerReadOnly(const fs::path& p, const char* what) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR)) return {};
    return fmt::format("{} {} is read-only (mode {:o})", what, p.string(), st.st_mode & 0777);
}

// What stands at a path that should hold a plain file, in words for the log.
std::string kindOf(const fs::path& p, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        return ec ? "a symbolic link" : fmt::format("a symbolic link to {}", target.string());
    }
    if (S_ISFIFO(st.st_mode)) return "a named pipe (FIFO)";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a plain file";
}

bool pathExists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Reads up to `n` bytes from the start of a plain file; empty when it cannot be read. The
// open does not wait (a named pipe would block it for good) and anything else is not read.
std::string readHead(const fs::path& file, size_t n) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    std::string bytes(n, '\0');
    ssize_t got = ::read(fd, bytes.data(), n);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// Page size from a database header (bytes 16-17, big-endian; 1 stands for 65536); 0 if invalid.
uint32_t headerPageSize(const std::string& header) {
    if (header.size() < 18) return 0;
    auto b = reinterpret_cast<const unsigned char*>(header.data());
    uint32_t size = (uint32_t{b[16]} << 8) | b[17];
    if (size == 1) size = 65536;
    if (size < 512 || (size & (size - 1)) != 0) return 0;
    return size;
}

// Why a file cannot be a database at all, from its first bytes and its size; empty when it may
// be one. A size that is not a whole number of pages is a torn write: SQLite would read the
// missing bytes as zeros and pass its own checks. With a log beside it, a page cut while the
// log was being copied back is still whole in the log: the read-only check judges the two.
std::string headerProblem(const fs::path& file, off_t size, bool logBeside) {
    std::string header = readHead(file, 100);
    if (header.empty()) return {};  // unreadable: the open will say why
    if (header.size() < 16 || std::memcmp(header.data(), "SQLite format 3", 16) != 0) return "not a database file";
    uint32_t page = headerPageSize(header);
    if (page == 0) return "the database header is damaged";
    if (size % page != 0 && !logBeside)
        return fmt::format("the file ends inside a page ({} bytes, pages of {} bytes): it was cut short", size, page);
    return {};
}

// Why a write-ahead log cannot be one (its header, with its checksum); empty when it may be one.
// A log that fails here would be dropped by SQLite without a word.
std::string logProblem(const fs::path& log, uint32_t pageSize) {
    std::string h = readHead(log, 32);
    if (h.empty()) return {};
    if (h.size() < 32) return "its header is cut short";
    auto b = reinterpret_cast<const unsigned char*>(h.data());
    uint32_t magic = bigEndian32(b);
    if (magic != 0x377f0682 && magic != 0x377f0683) return "it does not start as a write-ahead log";
    if (bigEndian32(b + 4) != 3007000) return "its format version is unknown";
    if (pageSize != 0 && bigEndian32(b + 8) != pageSize) return "its page size differs from the file's";
    bool big = (magic & 1) != 0;
    auto word = [&](int i) {
        const unsigned char* p = b + 4 * i;
        return big ? bigEndian32(p) : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    };
    uint32_t s1 = 0, s2 = 0;
    for (int i = 0; i < 6; i += 2) {
        s1 += word(i) + s2;
        s2 += word(i + 1) + s1;
    }
    if (s1 != bigEndian32(b + 24) || s2 != bigEndian32(b + 28)) return "its header checksum is wrong";
    return {};
}

// A path as an SQLite file URI.
std::string uriOf(const fs::path& p) {
    std::string out = "file:";
    for (unsigned char c : p.string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) out += fmt::format("%{:02X}", c);
        else out += static_cast<char>(c);
    }
    return out;
}

// What the system said, in the player's terms where it matters.
std::string systemReason(int err, const fs::path& dir) {
    if (err == ENOSPC) {
        struct statvfs vs {};
        uint64_t freeBytes = ::statvfs(dir.c_str(), &vs) == 0 ? uint64_t{vs.f_bavail} * vs.f_frsize : 0;
        return fmt::format("the disk holding {} is full ({} bytes free)", dir.string(), freeBytes);
    }
    if (err == EROFS) return fmt::format("{} is on a read-only file system", dir.string());
    if (err == EACCES || err == EPERM)
        return fmt::format("the system denies access to {} ({})", dir.string(), std::strerror(err));
    return std::strerror(err);
}

bool diskRefused(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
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

Result<> Storage::Open(const fs::path& dataDir, const StorageOptions& options) {
    Close();
    SaveStatus::Reset();
    memoryPrefs.clear();
    lastFailure = OpenFailure::Other;
    auto fail = [](Result<> r) {
        SaveStatus::NotKept(r.message());
        return r;
    };
    if (dataDir.empty()) return fail(Result<>::Fail("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir"));
    if (auto made = makeDirs(dataDir); !made) return fail(made);
    std::unique_ptr<Storage> s(new Storage());
    s->dir_ = dataDir;
    s->file_ = dataDir / FileName;
    if (auto locked = s->lockFolder(); !locked) return locked;  // the other copy keeps the folder
    lastFailure = OpenFailure::Other;
    makePrivate(dataDir);
    if (auto opened = s->openFile(options); !opened) return fail(opened);
    s->generation_ = ++openCount;
    current = std::move(s);
    lastFailure = OpenFailure::None;
    return Result<>::Ok();
}

Storage* Storage::Current() { return current.get(); }

void Storage::Close() {
    if (current) SaveStatus::Summarize();
    current.reset();
}

OpenFailure Storage::LastOpenFailure() { return lastFailure; }

Storage::~Storage() {
    for (Statement* st : {&begin_, &commit_, &rollback_, &putPref_, &dropPref_}) *st = {};
    // close_v2: a client still holding statements may finalize them later without harm.
    if (db_) sqlite3_close_v2(db_);
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the folder lock
}

// One copy of the game per data folder: a lock on the folder itself (not a file in it, so that
// a read-only folder can be locked too), released by the system when the process ends.
Result<> Storage::lockFolder() {
    lockFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0)
        return Result<>::Fail(fmt::format("cannot open the data folder {}: {}", dir_.string(), std::strerror(errno)));
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Result<>::Ok();
    if (errno == EWOULDBLOCK) {
        lastFailure = OpenFailure::InUse;
        return Result<>::Fail(fmt::format("Purrsuit is already running with the data folder {}; close it there first",
                                          dir_.string()));
    }
    Log::Warningf("Storage: cannot lock the data folder {} ({}); do not start a second copy of the game on it",
                  dir_.string(), std::strerror(errno));
    return Result<>::Ok();
}

Result<> Storage::openFile(const StorageOptions& options) {
    const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
    // What the owner made read-only stays so, also for root (whom the system lets write):
    // such a folder has nothing created or moved in it, such a file is only read.
    const std::string folderRefusal = ownerReadOnly(dir_, "the data folder");
    if (auto judged = judgeFile(vfs, folderRefusal); !judged) return judged;
    makePrivate(file_);
    for (const char* companion : {"-wal", "-shm"}) makePrivate(file_.string() + companion);

    std::string refused = !folderRefusal.empty() ? folderRefusal : ownerReadOnly(file_, "the saved game file");
    if (!refused.empty()) {
        // Not opened for writing: SQLite would write its log and index beside the file.
    } else if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | openFlags, vfs) != SQLITE_OK) {
        refused = ErrorText("cannot open " + file_.string() + " for writing");
    } else if (sqlite3_db_readonly(db_, "main") == 1) {
        refused = fmt::format("{} is read-only", file_.string());
        struct statvfs vs {};
        if (::statvfs(dir_.c_str(), &vs) == 0 && (vs.f_flag & ST_RDONLY)) refused = systemReason(EROFS, dir_);
        else if (::access(file_.c_str(), W_OK) != 0) refused = systemReason(errno, file_);
    } else {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        auto set = [&]() -> Result<> {
            // WAL: a save is one append and a crash never leaves a half-written page behind.
            // synchronous=FULL: a save reported as done survives a power cut.
            Statement mode(db_, "PRAGMA journal_mode=WAL");
            if (!mode.ok() || !mode.next() || mode.columnText(0) != "wal")
                return Result<>::Fail(ErrorText("cannot switch " + file_.string() + " to WAL"));
            mode = {};
            if (auto r = Exec(fmt::format("PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint={}; "
                                          "PRAGMA journal_size_limit={}",
                                          CheckpointPages, LogLimitBytes)
                                  .c_str());
                !r)
                return r;
            // Judged above: the layout is this game's, or the file is new and still without tables.
            Statement version(db_, "PRAGMA user_version");
            if (!version.ok() || !version.next())
                return Result<>::Fail(ErrorText("cannot read the layout version of " + file_.string()));
            if (version.columnInt(0) != LayoutVersion) {
                version = {};
                if (auto r = createLayout(); !r) return r;
            }
            return prepare();
        }();
        if (!set) refused = set.message();
    }
    if (refused.empty()) return loadPrefs();
    // The file reads but does not take writes: play on with what it holds.
    int code = db_ ? sqlite3_extended_errcode(db_) & 0xff : 0;
    int err = code == SQLITE_IOERR || code == SQLITE_CANTOPEN ? sqlite3_system_errno(db_) : 0;
    for (Statement* st : {&begin_, &commit_, &rollback_, &putPref_, &dropPref_}) *st = {};
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return openReadOnly(vfs, err ? systemReason(err, dir_) : refused, readAsItStands(folderRefusal));
}

// Moves aside what cannot be the game's file, makes a fresh file where there is none, and
// judges what is left by reading it read-only: a read-write open of a bad file may recover or
// truncate its -wal/-shm companions, and those must be kept as found. In a folder its owner made
// read-only (`folderRefusal` says so) nothing is moved or made: the run keeps nothing instead.
Result<> Storage::judgeFile(const char* vfs, const std::string& folderRefusal) {
    auto leftAlone = [&](const std::string& what) {
        return Result<>::Fail(fmt::format("{}; {}, so it stays as it is", what, folderRefusal));
    };
    // SQLite opens its companions itself, and a named pipe among them would hold it for good:
    // only plain files may stand there. Anything else is not the game's and goes aside first.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path path = file_.string() + companion;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        std::string what = fmt::format("{} is {}, not a file the game made", path.string(), kindOf(path, st));
        if (!folderRefusal.empty()) return leftAlone(what);
        auto target = keepAside(path);
        if (!target) return Result<>::Fail(fmt::format("{}, and cannot be moved aside: {}", what, target.message()));
        Log::Warningf("Storage: {}; moved it aside to {}; the saved game goes on without it", what,
                      target->string());
    }
    struct stat st {};
    if (::lstat(file_.c_str(), &st) == 0) {
        std::string why;
        if (S_ISLNK(st.st_mode)) why = "it is a symbolic link, not the game's own file";
        else if (S_ISDIR(st.st_mode)) why = "a folder stands where the file should be";
        else if (!S_ISREG(st.st_mode)) why = fmt::format("it is {}", kindOf(file_, st));
        else if (st.st_size == 0) why = "the file is empty";
        else {
            struct stat log {};
            bool logBeside = ::stat((file_.string() + "-wal").c_str(), &log) == 0 && log.st_size > 0 &&
                             logProblem(file_.string() + "-wal", 0).empty();
            why = headerProblem(file_, st.st_size, logBeside);
        }
        if (!why.empty()) {
            if (!folderRefusal.empty()) return leftAlone(fmt::format("{} is unreadable ({})", file_.string(), why));
            if (auto moved = moveAside(why); !moved) return moved;
        }
    }
    if (!pathExists(file_)) {
        if (!folderRefusal.empty())
            return Result<>::Fail(folderRefusal + ": there is no saved game and none can be made");
        return createFresh(vfs);
    }

    uint32_t pageSize = headerPageSize(readHead(file_, 100));
    if (auto why = logProblem(file_.string() + "-wal", pageSize); !why.empty()) {
        // In a folder that must not change it stays; SQLite reads past such a log.
        if (!folderRefusal.empty())
            Log::Warningf("Storage: the write-ahead log {}-wal is unreadable ({}); {}, so it stays as it is",
                          file_.string(), why, folderRefusal);
        else if (auto moved = moveLogAside(why); !moved)
            return moved;
    }

    // A folder SQLite cannot write its -shm into (read-only, full) needs the file opened as
    // immutable just to read it.
    Result<std::string> readable = std::string();
    for (bool immutable : {false, true}) {
        if (!immutable && readAsItStands(folderRefusal)) continue;
        std::string name = immutable ? uriOf(file_) + "?immutable=1" : file_.string();
        int flags = SQLITE_OPEN_READONLY | openFlags | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &db_, flags, vfs) != SQLITE_OK) {
            readable = Result<std::string>::Fail(ErrorText("cannot open " + file_.string()));
        } else {
            sqlite3_extended_result_codes(db_, 1);
            readable = checkReadable();
        }
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (readable) break;
    }
    if (!readable) return Result<>::Fail(readable.message());  // an I/O failure, not a bad file: leave it alone
    if (readable->empty()) return Result<>::Ok();
    if (!folderRefusal.empty()) return leftAlone(fmt::format("{} is unreadable ({})", file_.string(), *readable));
    if (auto moved = moveAside(*readable); !moved) return moved;
    return createFresh(vfs);
}

// Whether the file is read as it stands (immutable): its owner made it or its folder read-only,
// and a plain read would make SQLite's log and index beside it, with no log of saves to read;
// in a folder that must not change, also when there is no index to read the log through.
bool Storage::readAsItStands(const std::string& folderRefusal) const {
    if (folderRefusal.empty() && ownerReadOnly(file_, "").empty()) return false;
    struct stat log {};
    const bool logToRead = ::stat((file_.string() + "-wal").c_str(), &log) == 0 && log.st_size > 0;
    return !logToRead || (!folderRefusal.empty() && !pathExists(file_.string() + "-shm"));
}

// An empty text when the file is fine; otherwise why it is not ours to read. A failure is an
// I/O error, which says nothing about the file.
Result<std::string> Storage::checkReadable() {
    auto badFile = [](int rc) {
        int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    };
    auto failed = [&](int rc, const std::string& doing) -> Result<std::string> {
        if (!badFile(rc)) return Result<>::Fail(ErrorText(doing));
        return fmt::format("not a readable database ({})", sqlite3_errstr(rc));
    };
    std::string problems;
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return failed(sqlite3_errcode(db_), "cannot read " + file_.string());
        while (check.next()) {
            std::string line = check.columnText(0);
            if (line != "ok" && problems.size() < 200) problems += (problems.empty() ? "" : "; ") + line;
        }
        if (!check.done()) return failed(check.lastCode(), "cannot read " + file_.string());
    }
    if (!problems.empty()) return "the database is damaged: " + problems;
    int version = -1;
    int64_t tables = 0;
    std::vector<std::string> names;
    {
        Statement layout(db_, "SELECT (SELECT user_version FROM pragma_user_version), "
                              "(SELECT count(*) FROM sqlite_schema)");
        if (layout.ok() && layout.next()) {
            version = layout.columnInt(0);
            tables = layout.columnInt64(1);
        }
        Statement list(db_, "SELECT name FROM sqlite_schema WHERE type = 'table'");
        while (list.ok() && list.next()) names.push_back(list.columnText(0));
    }
    if (version < 0) return Result<>::Fail(ErrorText("cannot read the layout version of " + file_.string()));
    if (version == 0 && tables > 0) return std::string("a database without this game's layout");
    if (version > LayoutVersion)
        return fmt::format("layout version {} is unknown to this game (it knows {})", version, LayoutVersion);
    // A table that cannot be read at all (its definition names something this SQLite lacks)
    // makes the file unreadable like any damage; only a failing disk says nothing about it.
    auto diskTrouble = [](int rc) {
        int primary = rc & 0xff;
        return primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
               primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
    };
    // The game never writes a NUL into a text: one there is a value cut by a torn write.
    for (const auto& table : names) {
        std::string sql = "SELECT * FROM " + QuoteIdentifier(table);
        Statement rows(db_, sql.c_str());
        if (!rows.ok()) {
            int rc = sqlite3_extended_errcode(db_);
            if (diskTrouble(rc)) return failed(rc, "cannot read table " + table);
            return fmt::format("table {} cannot be read ({})", table, sqlite3_errmsg(db_));
        }
        int columns = sqlite3_column_count(rows.get());
        while (rows.next())
            for (int c = 0; c < columns; ++c)
                if (rows.columnType(c) == SQLITE_TEXT && rows.columnText(c).find('\0') != std::string::npos)
                    return fmt::format("a value in table {} is cut short (it holds a NUL byte)", table);
        if (!rows.done()) return failed(rows.lastCode(), "cannot read table " + table);
    }
    return std::string();
}

Result<> Storage::openReadOnly(const char* vfs, const std::string& becauseOf, bool immutableOnly) {
    bool logBeside = false;
    struct stat st {};
    if (::stat((file_.string() + "-wal").c_str(), &st) == 0 && st.st_size > 0) logBeside = true;
    for (bool immutable : {false, true}) {
        if (!immutable && immutableOnly) continue;
        std::string name = immutable ? uriOf(file_) + "?immutable=1" : file_.string();
        int flags = SQLITE_OPEN_READONLY | openFlags | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &db_, flags, vfs) == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            if (auto loaded = loadPrefs(); loaded) {
                readOnly_ = true;
                if (immutable && logBeside)
                    Log::Warningf("Storage: the last saves of {} are in its write-ahead log, which cannot be read "
                                  "here; this run shows the state before them (the log is left as it is)",
                                  file_.string());
                SaveStatus::NotKept(fmt::format("{}; the saved game was opened read-only", becauseOf));
                return Result<>::Ok();
            }
        }
        sqlite3_close_v2(db_);
        db_ = nullptr;
        prefs_.clear();
    }
    return Result<>::Fail(fmt::format("cannot open {}: {}", file_.string(), becauseOf));
}

// A new file is built under a temporary name and renamed into place, so a run killed while
// creating it leaves either no file or a complete one, never an empty or half-made file.
Result<> Storage::createFresh(const char* vfs) {
    fs::path building = file_.string() + ".new";
    for (const char* companion : {"", "-wal", "-shm", "-journal"})
        ::unlink((building.string() + companion).c_str());  // a crashed earlier attempt: never held data
    // Made here, private: SQLite gives its -wal and -shm the main file's mode.
    int fd = ::open(building.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Result<>::Fail(fmt::format("cannot create {}: {}", building.string(), systemReason(errno, dir_)));
    ::fchmod(fd, 0600);  // whatever the umask
    ::close(fd);
    if (sqlite3_open_v2(building.c_str(), &db_, SQLITE_OPEN_READWRITE | openFlags, vfs) != SQLITE_OK) {
        auto failed = Result<>::Fail(ErrorText("cannot create " + building.string()));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        ::unlink(building.c_str());
        return failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    Result<> made = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    if (made) made = createLayout();
    int err = made ? 0 : sqlite3_system_errno(db_);
    if (made && sqlite3_close(db_) != SQLITE_OK) made = Result<>::Fail(ErrorText("cannot close " + building.string()));
    else if (!made) sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!made) {
        for (const char* companion : {"", "-wal", "-shm"}) ::unlink((building.string() + companion).c_str());
        return err ? Result<>::Fail(fmt::format("cannot create {}: {}", file_.string(), systemReason(err, dir_)))
                   : made;
    }
    // Never over a file that came meanwhile, and the rename itself must survive a power cut.
    return MoveIntoPlace(building, file_, IfThere::Keep);
}

Result<> Storage::createLayout() {
    // The stored preferences; the game-data store adds its own tables under the same version.
    return Exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version=1;"
        "COMMIT;");
}

Result<> Storage::moveAside(const std::string& why) {
    const fs::path target = AsideName(file_, {"-wal", "-shm"});
    if (auto moved = RenameNoReplace(file_, target); !moved)
        return Result<>::Fail(fmt::format("{} is unreadable ({}) and cannot be moved aside: {}", file_.string(), why,
                                          moved.message()));
    setAside_.push_back(target);
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file_.string() + companion, to = target.string() + companion;
        if (!pathExists(from)) continue;
        if (auto moved = RenameNoReplace(from, to); !moved)
            return Result<>::Fail(fmt::format("cannot move {} aside to {}: {}", from.string(), to.string(), moved.message()));
        setAside_.push_back(to);
    }
    Log::Warningf("Storage: {} is unreadable ({}); moved it aside to {} and started a fresh file", file_.string(),
                  why, target.string());
    return Result<>::Ok();
}

// Renames `p` to `<p>.unreadable-<time>` (numbered when that is taken): kept as found.
Result<fs::path> Storage::keepAside(const fs::path& p) {
    auto target = MoveAside(p);
    if (target) setAside_.push_back(*target);
    return target;
}

// A log SQLite would drop is kept as found; the file beside it stays in use.
Result<> Storage::moveLogAside(const std::string& why) {
    fs::path log = file_.string() + "-wal";
    auto target = keepAside(log);
    if (!target)
        return Result<>::Fail(
            fmt::format("{} is unreadable ({}) and cannot be moved aside: {}", log.string(), why, target.message()));
    // Its index describes the log that went: SQLite rebuilds it.
    ::unlink((file_.string() + "-shm").c_str());
    Log::Warningf("Storage: the write-ahead log {} is unreadable ({}); moved it aside to {}; the saved game "
                  "goes on from the file without it",
                  log.string(), why, target->string());
    return Result<>::Ok();
}

Result<> Storage::prepare() {
    begin_ = Statement(db_, "BEGIN IMMEDIATE");
    commit_ = Statement(db_, "COMMIT");
    rollback_ = Statement(db_, "ROLLBACK");
    putPref_ = Statement(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    dropPref_ = Statement(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!begin_.ok() || !commit_.ok() || !rollback_.ok() || !putPref_.ok() || !dropPref_.ok())
        return Result<>::Fail(ErrorText("cannot prepare the saves"));
    return Result<>::Ok();
}

Result<> Storage::loadPrefs() {
    Statement all(db_, "SELECT key, value FROM prefs");
    if (!all.ok()) return Result<>::Fail(ErrorText("cannot read the stored preferences"));
    while (all.next()) prefs_[all.columnText(0)] = all.columnInt(1);
    if (!all.done()) return Result<>::Fail(ErrorText("cannot read the stored preferences"));
    return Result<>::Ok();
}

Result<> Storage::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return Result<>::Ok();
    std::string text = ErrorText(fmt::format("{} failed", sql));
    sqlite3_free(error);
    if (!sqlite3_get_autocommit(db_)) rollback();
    return Result<>::Fail(text);
}

Result<> Storage::attempt(const std::function<Result<>()>& body, int* failedCode) {
    auto failWith = [&](Result<> failed) {
        *failedCode = sqlite3_extended_errcode(db_);  // the failing step's, before the rollback
        rollback();
        return failed;
    };
    if (begin_.run() != SQLITE_DONE) return failWith(Result<>::Fail(ErrorText("cannot start a transaction")));
    if (auto r = body(); !r) return failWith(r);
    if (commit_.run() != SQLITE_DONE) return failWith(Result<>::Fail(ErrorText("cannot commit")));
    return Result<>::Ok();
}

Result<> Storage::Transaction(const std::function<Result<>()>& body) {
    if (readOnly_) return Result<>::Fail(fmt::format("{} is open read-only: progress is not kept", file_.string()));
    int code = SQLITE_OK;
    auto first = attempt(body, &code);
    if (first || !diskRefused(code)) return first;
    // The log may hold the space the save needs: copy it back into the file so that the next
    // transaction starts it over instead of growing it.
    int logPages = 0, copied = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
    auto second = attempt(body, &code);
    return second ? second : first;
}

void Storage::rollback() {
    if (!sqlite3_get_autocommit(db_)) rollback_.run();
}

std::string Storage::ErrorText(const std::string& doing) const {
    if (!db_) return doing;
    int code = sqlite3_extended_errcode(db_);
    std::string text = fmt::format("{}: {} ({})", doing, sqlite3_errmsg(db_), sqlite3_errstr(code));
    int primary = code & 0xff;
    int err = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ? sqlite3_system_errno(db_) : 0;
    const fs::path& about = pathExists(file_) ? file_ : dir_;
    if (err) return text + ": " + systemReason(err, about);
    // SQLite does not always keep the system's reason; a disk without room is the usual one.
    struct statvfs vs {};
    if ((primary == SQLITE_IOERR || primary == SQLITE_FULL) && ::statvfs(dir_.c_str(), &vs) == 0 &&
        uint64_t{vs.f_bavail} * vs.f_frsize < 1024 * 1024)
        text += ": " + systemReason(ENOSPC, dir_);
    return text;
}

int64_t Storage::LogBytes() const {
    struct stat st {};
    return ::stat((file_.string() + "-wal").c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// ---- stored preferences

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    Storage* s = Storage::Current();
    const auto& prefs = s ? s->prefs_ : memoryPrefs;
    auto it = prefs.find(key);
    return it == prefs.end() ? defaultValue : it->second;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    Storage* s = Storage::Current();
    return (s ? s->prefs_ : memoryPrefs).count(key) > 0;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Storage* s = Storage::Current();
    if (!s) {
        SaveStatus::NotKept("no data folder is open");
        memoryPrefs[key] = value;
        return;
    }
    auto it = s->prefs_.find(key);
    if (it != s->prefs_.end() && it->second == value && s->prefsDirty_.count(key) == 0) return;
    s->prefs_[key] = value;
    s->prefsDirty_.insert(key);
    (void)flush(*s);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Storage* s = Storage::Current();
    if (!s) {
        memoryPrefs.erase(key);
        return;
    }
    if (s->prefs_.erase(key) == 0) return;
    s->prefsDirty_.insert(key);
    (void)flush(*s);
}

void PlayerPrefs::DeleteAll() {
    Storage* s = Storage::Current();
    if (!s) {
        memoryPrefs.clear();
        return;
    }
    for (const auto& [key, value] : s->prefs_) s->prefsDirty_.insert(key);
    s->prefs_.clear();
    (void)flush(*s);
}

Result<> PlayerPrefs::Save() {
    Storage* s = Storage::Current();
    if (!s) return Result<>::Fail("PlayerPrefs: no data folder is open; preferences live in memory for this run");
    return flush(*s);
}

std::map<std::string, int> PlayerPrefs::All() {
    Storage* s = Storage::Current();
    return s ? s->prefs_ : memoryPrefs;
}

size_t PlayerPrefs::Pending() {
    Storage* s = Storage::Current();
    return s ? s->prefsDirty_.size() : 0;
}

Result<> PlayerPrefs::flush(Storage& s) {
    if (s.prefsDirty_.empty()) return Result<>::Ok();
    if (s.readOnly()) return Result<>::Fail("PlayerPrefs: the saved game is open read-only; kept in memory");
    auto written = s.Transaction([&]() -> Result<> {
        for (const auto& key : s.prefsDirty_) {
            auto it = s.prefs_.find(key);
            Statement& st = it != s.prefs_.end() ? s.putPref_ : s.dropPref_;
            st.reset().bind(1, std::string_view(key));
            if (it != s.prefs_.end()) st.bind(2, int32_t{it->second});
            if (st.run() != SQLITE_DONE)
                return Result<>::Fail(s.ErrorText(fmt::format("cannot store preference \"{}\"", key)));
        }
        return Result<>::Ok();
    });
    if (!written) {
        SaveStatus::Failed("PlayerPrefs: " + written.message());
        return written;
    }
    s.prefsDirty_.clear();
    SaveStatus::Succeeded();
    return Result<>::Ok();
}

}  // namespace engine
