#pragma once
// The engine log: plain lines with a level, kept in memory so tests and `dump log` can read
// what was logged, and copied to a log file once one is opened (the data folder's). The
// terminal (stderr) gets only what a player running the game from it should see: warnings,
// errors and the few lines written with `Status`; everything when the echo is verbose.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    long frame;           // frame count when the line was written
    bool status = false;  // written with Status: also on a quiet terminal
};

class Log {
public:
    static void Write(LogLevel level, std::string text);
    static void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
    static void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    static void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    static void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    // An info line the terminal shows even when quiet: what the game is doing that a player
    // waits for or needs to know (starting, no window, where the position comes from).
    static void Status(std::string text);

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Statusf(fmt::format_string<Args...> f, Args&&... args) {
        Status(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warningf(fmt::format_string<Args...> f, Args&&... args) {
        Warning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Error(fmt::format(f, std::forward<Args>(args)...));
    }

    // A copy, so callers may read while other threads log.
    static std::vector<LogEntry> Entries();
    static size_t Count();
    // Entries from index `from` on (for "what was logged since").
    static std::vector<LogEntry> EntriesSince(size_t from);
    static bool Contains(std::string_view text, size_t from = 0);
    static void Clear();
    static void SetEcho(bool echo);
    // Lines at `level` and above reach the terminal (Warning by default); status lines always do.
    static void SetMinimumEchoLevel(LogLevel level);
    // Every line to the terminal (--verbose), or back to the quiet default.
    static void SetVerbose(bool verbose);
    // Whether an entry reaches the terminal under the current echo settings.
    static bool Echoes(const LogEntry& entry);
    // Copies every line logged so far, and each one after it, to `path` (a file of the previous
    // run there is kept as PATH.previous). A file that cannot be opened is said on the terminal;
    // the log goes on in memory.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // The line as the terminal and the file print it: "[level] text".
    static std::string Format(const LogEntry& entry);
    static const char* LevelName(LogLevel level);
    // The text as the log prints it: control characters (C0 but tab and newline, DEL, C1) become
    // \xNN or \u00NN escapes, so a logged text cannot move the cursor or ring the bell. Entries
    // keep the text as written.
    static std::string Printable(std::string_view text);
};

}  // namespace engine
