#pragma once
// The engine's storage service: one SQLite file in the data folder, one connection to it for
// the whole run, shared by the stored preferences and the game-data store. The folder is locked
// for the run, so one copy of the game owns it. A file the game cannot read is moved aside
// (never overwritten) and the run starts with a fresh file; a file it may only read, or one its
// owner made read-only, is opened read-only and the run plays on without keeping progress. Only
// plain files are opened: anything else beside the file, where SQLite keeps its log and index,
// is moved aside before SQLite may open it.
#include "engine/core/result.h"
#include "engine/storage/statement.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

struct StorageOptions {
    // SQLite VFS to open the file through; empty = the platform's default. Tests pass a
    // fault-injecting one.
    std::string vfs;
};

// Why the last Open failed, for callers that act on it (the runner stops for InUse).
enum class OpenFailure { None, InUse, Other };

class Storage {
public:
    // Version of the file's layout (PRAGMA user_version); it covers every table in the file,
    // so whoever changes a table's shape raises it.
    static constexpr int LayoutVersion = 1;
    static constexpr const char* FileName = "purrsuit.db";
    // The write-ahead log is copied back into the file once it holds this many pages, and cut
    // back to LogLimitBytes when it restarts: it never grows into the free space of the disk.
    static constexpr int CheckpointPages = 64;
    static constexpr int64_t LogLimitBytes = 256 * 1024;

    // `explicit` when given (the runner's --data-dir), else $XDG_DATA_HOME/purrsuit, else
    // ~/.local/share/purrsuit. Empty when no folder can be named (no HOME either).
    static std::filesystem::path ResolveDataDir(const std::filesystem::path& explicitDir = {});

    // Opens (creating if needed, mode 0700) and locks the data folder and opens its file (a folder
    // its owner made read-only has nothing made or moved in it: without a file there, this fails);
    // becomes Current(). A previously open storage is closed first. A folder another copy of
    // the game holds fails with LastOpenFailure() InUse; a file that can be read but not
    // written opens read-only (readOnly(), and the save status says progress is not kept).
    static Result<> Open(const std::filesystem::path& dataDir, const StorageOptions& options = {});
    static Storage* Current();
    static void Close();
    static OpenFailure LastOpenFailure();

    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    sqlite3* db() const { return db_; }
    // Counts opens over the run, so a client can tell "its" storage from a later one.
    uint64_t generation() const { return generation_; }
    const std::filesystem::path& dataDir() const { return dir_; }
    const std::filesystem::path& filePath() const { return file_; }
    bool readOnly() const { return readOnly_; }
    // Where unreadable files found at open were moved to, in the order they were moved (what
    // stood in place of a companion first, then the main file with its companions).
    const std::vector<std::filesystem::path>& setAside() const { return setAside_; }

    // Runs SQL without results (several statements allowed; no parameters: fixed text only).
    Result<> Exec(const char* sql);
    // Runs `body` in one transaction. A failure rolls everything back; when the disk refused
    // it (full, I/O error), the log is checkpointed to give its space back and the transaction
    // is tried once more. A read-only storage refuses without touching the disk.
    Result<> Transaction(const std::function<Result<>()>& body);
    // The connection's last error, as text, prefixed with what was being done, with the
    // system's reason when there is one ("No space left on device").
    std::string ErrorText(const std::string& doing) const;
    // Size of the write-ahead log file now (0 when there is none).
    int64_t LogBytes() const;

private:
    friend class PlayerPrefs;
    Storage() = default;
    Result<> lockFolder();
    Result<> openFile(const StorageOptions& options);
    Result<> judgeFile(const char* vfs, const std::string& folderRefusal);
    Result<std::string> checkReadable();
    bool readAsItStands(const std::string& folderRefusal) const;
    Result<> openReadOnly(const char* vfs, const std::string& becauseOf, bool immutableOnly);
    Result<> createFresh(const char* vfs);
    Result<> createLayout();
    Result<> moveAside(const std::string& why);
    Result<> moveLogAside(const std::string& why);
    Result<std::filesystem::path> keepAside(const std::filesystem::path& p);
    Result<> loadPrefs();
    Result<> prepare();
    Result<> attempt(const std::function<Result<>()>& body, int* failedCode);
    void rollback();

    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    bool readOnly_ = false;
    uint64_t generation_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<std::filesystem::path> setAside_;
    // Prepared once at open: saves are what the game waits for.
    Statement begin_, commit_, rollback_, putPref_, dropPref_;

    // Stored preferences, read at open so reading costs nothing; keys whose last write did not
    // reach the file are retried on the next write or Save.
    std::map<std::string, int> prefs_;
    std::set<std::string> prefsDirty_;
};

// Integers by key, stored in the data folder's file. Each change is written at once in one
// small transaction; a write that fails stays pending and is retried by the next write or Save.
// Without a data folder (or with a read-only one) they live in memory for the run.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes what is still pending; with nothing pending it does no I/O.
    static Result<> Save();
    // Every stored preference (for `dump profile`).
    static std::map<std::string, int> All();
    // Preference changes not yet in the file.
    static size_t Pending();

private:
    static Result<> flush(Storage& s);
};

}  // namespace engine
