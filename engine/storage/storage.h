#pragma once
// The engine's storage service: one SQLite file in the data folder, one connection to it for
// the whole run, shared by the stored preferences and the game-data store. A file the game
// cannot read is moved aside (never overwritten) and the run starts with a fresh file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The outcome of a call at the storage boundary: nothing here throws at the player.
struct StorageResult {
    bool ok = true;
    std::string message;

    static StorageResult Ok() { return {}; }
    static StorageResult Fail(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

struct StorageOptions {
    // SQLite VFS to open the file through; empty = the platform's default. Tests pass a
    // fault-injecting one.
    std::string vfs;
};

class Storage {
public:
    // Version of the file's layout (PRAGMA user_version); it covers every table in the file,
    // so whoever changes a table's shape raises it.
    static constexpr int LayoutVersion = 1;
    static constexpr const char* FileName = "purrsuit.db";

    // `explicit` when given (the runner's --data-dir), else $XDG_DATA_HOME/purrsuit, else
    // ~/.local/share/purrsuit. Empty when no folder can be named (no HOME either).
    static std::filesystem::path ResolveDataDir(const std::filesystem::path& explicitDir = {});

    // Opens (creating if needed, mode 0700) the data folder and its file; becomes Current().
    // A previously open storage is closed first.
    static StorageResult Open(const std::filesystem::path& dataDir, const StorageOptions& options = {});
    static Storage* Current();
    static void Close();

    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    sqlite3* db() const { return db_; }
    // Counts opens over the run, so a client can tell "its" storage from a later one.
    uint64_t generation() const { return generation_; }
    const std::filesystem::path& dataDir() const { return dir_; }
    const std::filesystem::path& filePath() const { return file_; }
    // Where unreadable files found at open were moved to (main file first, then companions).
    const std::vector<std::filesystem::path>& setAside() const { return setAside_; }

    // Runs SQL without results (several statements allowed; no parameters: fixed text only).
    StorageResult Exec(const char* sql);
    // BEGIN IMMEDIATE / COMMIT; Rollback also clears a transaction SQLite left half open
    // after an I/O error.
    StorageResult Begin();
    StorageResult Commit();
    void Rollback();
    // The connection's last error, as text, prefixed with what was being done.
    std::string ErrorText(const std::string& doing) const;

private:
    friend class PlayerPrefs;
    Storage() = default;
    StorageResult openFile(const StorageOptions& options);
    StorageResult checkReadable(std::string* why);
    StorageResult createFresh(const char* vfs);
    StorageResult createLayout();
    StorageResult moveAside(const std::string& why);
    StorageResult loadPrefs();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    uint64_t generation_ = 0;
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::vector<std::filesystem::path> setAside_;

    // Stored preferences, read at open so reading costs nothing; keys whose last write did not
    // reach the file are retried on the next write or Save.
    std::map<std::string, int> prefs_;
    std::set<std::string> prefsDirty_;
};

// Integers by key, stored in the data folder's file. Each change is written at once in one
// small transaction; a write that fails stays pending and is retried by the next write or Save.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes what is still pending; with nothing pending it does no I/O.
    static StorageResult Save();
    // Every stored preference (for `dump profile`).
    static std::map<std::string, int> All();

private:
    static StorageResult flush(Storage& s);
};

}  // namespace engine
