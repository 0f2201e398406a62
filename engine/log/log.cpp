/*
 * Each logged line becomes an entry stamped with the frame count, and append sends it to the
 * terminal, the open file and the list in memory. The list keeps the text as written, and escaping
 * happens on output. One mutex guards the list, the file and the echo settings, and it is not
 * recursive, so code that holds it must not log.
 */
#include "engine/log/log.h"

#include "engine/text/enum_name.h"
#include "engine/time/time.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace engine {
namespace {
// Created on first use, like the entry list, so logging works even from another file's static
// initialisers.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogEntry>& entries() {
    static std::vector<LogEntry> e;
    return e;
}
bool echoOn = true;
LogLevel echoLevel = LogLevel::Warning;
std::FILE* file = nullptr;

void writeTo(std::FILE* out, const LogEntry& e) {
    fmt::print(out, "[{}] {}\n", Log::LevelName(e.level), Log::Printable(e.text));
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
    static constexpr std::array kNames{"debug", "info", "warning", "error"};
    return EnumName(level, kNames);
}

std::string Log::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // U+0080..U+009F in UTF-8
            out += fmt::format("\\u{:04x}", next);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Takes no lock, because append calls it with the mutex held and locking again would deadlock.
bool Log::Echoes(const LogEntry& entry) { return echoOn && (entry.status || entry.level >= echoLevel); }

std::string Log::Format(const LogEntry& entry) { return fmt::format("[{}] {}", LevelName(entry.level), Printable(entry.text)); }

namespace {
void append(LogEntry entry) {
    // One lock covers all three outputs, so lines from several threads appear in the same order in
    // each.
    std::lock_guard lock(logMutex());
    if (Log::Echoes(entry)) writeTo(stderr, entry);
    if (file) writeTo(file, entry);
    entries().push_back(std::move(entry));
}
}  // namespace

void Log::Write(LogLevel level, std::string text) { append({level, std::move(text), Time::frameCount(), false}); }

void Log::Status(std::string text) { append({LogLevel::Info, std::move(text), Time::frameCount(), true}); }

bool Log::OpenFile(const std::string& path) {
    std::error_code ec;
    // Whatever stands at the path (the last run's log, or a link or pipe someone left there) is
    // kept as the previous log; the new one is made afresh, ours alone, never through a link.
    if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found)
        std::filesystem::rename(path, path + ".previous", ec);
    std::FILE* f = nullptr;
    // If the rename failed and something still stands at the path, O_EXCL makes the open fail and
    // the log stays in memory.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) f = ::fdopen(fd, "w");
    // After a successful fdopen the descriptor belongs to f, so it is closed here only when there
    // is no f.
    if (!f && fd >= 0) ::close(fd);
    if (!f) {
        Warningf("The log file {} cannot be written; the log stays in memory", path);
        return false;
    }
    // Line by line, so a crash loses nothing that was logged.
    std::setvbuf(f, nullptr, _IOLBF, 0);
    // Taken after the warning above, which needs the mutex itself. Switching files and copying the
    // old entries under one lock means no line from another thread is missed or written twice.
    std::lock_guard lock(logMutex());
    if (file) std::fclose(file);
    file = f;
    for (const auto& e : entries()) writeTo(file, e);
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(logMutex());
    if (file) std::fclose(file);
    file = nullptr;
}

std::vector<LogEntry> Log::Entries() {
    std::lock_guard lock(logMutex());
    return entries();
}

size_t Log::Count() {
    std::lock_guard lock(logMutex());
    return entries().size();
}

std::vector<LogEntry> Log::EntriesSince(size_t from) {
    std::lock_guard lock(logMutex());
    auto& e = entries();
    // The index may lie past the end, for example when Clear ran after it was taken from Count.
    if (from >= e.size()) return {};
    return {e.begin() + static_cast<long>(from), e.end()};
}

bool Log::Contains(std::string_view text, size_t from) {
    std::lock_guard lock(logMutex());
    auto& e = entries();
    for (size_t i = from; i < e.size(); ++i)
        if (e[i].text.find(text) != std::string::npos) return true;
    return false;
}

// Empties the memory only; lines already in the file stay there.
void Log::Clear() {
    std::lock_guard lock(logMutex());
    entries().clear();
}

void Log::SetEcho(bool echo) {
    std::lock_guard lock(logMutex());
    echoOn = echo;
}

void Log::SetMinimumEchoLevel(LogLevel level) {
    std::lock_guard lock(logMutex());
    echoLevel = level;
}

// Changes the level alone, so nothing is echoed while SetEcho(false) is in force.
void Log::SetVerbose(bool verbose) { SetMinimumEchoLevel(verbose ? LogLevel::Debug : LogLevel::Warning); }

}  // namespace engine
