#pragma once
// The engine log: plain lines with a level, kept in memory so tests can read what was logged,
// and echoed to stderr unless silenced.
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
    long frame;  // frame count when the line was written
};

class Log {
public:
    static void Write(LogLevel level, std::string text);
    static void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
    static void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    static void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    static void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

    template <typename... Args>
    static void Infof(fmt::format_string<Args...> f, Args&&... args) {
        Info(fmt::format(f, std::forward<Args>(args)...));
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
    static void SetMinimumEchoLevel(LogLevel level);
    static const char* LevelName(LogLevel level);
    // The text as the log prints it: control characters (C0 but tab and newline, DEL, C1) become
    // \xNN or \u00NN escapes, so a logged text cannot move the cursor or ring the bell. Entries
    // keep the text as written.
    static std::string Printable(std::string_view text);
};

}  // namespace engine
