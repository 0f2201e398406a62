/*
 * Writes each session and event as one JSON object on its own line, opening the file anew for
 * every write. StartSession and LogEvent build the line under mutex_ and pass it to append, which
 * rotates the file if needed and writes. append and rotate take no lock themselves and rely on the
 * caller holding it. A line that cannot be written is dropped.
 */
#include "kits/analytics/analytics.h"

#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "engine/time/wall_clock.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kits::analytics {
namespace fs = std::filesystem;

Analytics& Analytics::Instance() {
    static Analytics instance;
    return instance;
}

void Analytics::SetLogLevel(AnalyticsLogLevel level) {
    std::lock_guard lock(mutex_);
    level_ = level;
}

AnalyticsLogLevel Analytics::logLevel() const {
    std::lock_guard lock(mutex_);
    return level_;
}

int Analytics::sessionsStarted() const {
    std::lock_guard lock(mutex_);
    return sessions_;
}

void Analytics::SetRotateBytes(uintmax_t bytes) {
    std::lock_guard lock(mutex_);
    rotateBytes_ = bytes;
}

// Resets the state in memory only; files already written stay where they are.
void Analytics::Reset() {
    std::lock_guard lock(mutex_);
    level_ = AnalyticsLogLevel::Warning;
    sessions_ = 0;
    sessionId_ = 0;
    rotateBytes_ = kDefaultRotateBytes;
    warned_ = false;
}

fs::path Analytics::CurrentFile() {
    auto* storage = engine::Storage::Current();
    if (!storage || storage->dataDir().empty()) return {};
    return storage->dataDir() / kFileName;
}

// The number goes between stem and extension: for n = 2, analytics.jsonl becomes
// analytics.2.jsonl.
fs::path Analytics::RotatedFile(const fs::path& file, int n) {
    return file.parent_path() / (file.stem().string() + "." + std::to_string(n) + file.extension().string());
}

void Analytics::StartSession(const std::string& iosApiKey, const std::string& androidApiKey) {
    std::lock_guard lock(mutex_);
    ++sessions_;
    // The start time doubles as the session's id, which later events repeat to show where they
    // belong.
    sessionId_ = engine::WallClock::NowEpoch();
    nlohmann::json line = {{"time", sessionId_},
                           {"kind", "session"},
                           {"session", sessionId_},
                           {"keys", {{"ios", iosApiKey}, {"android", androidApiKey}}}};
    if (level_ >= AnalyticsLogLevel::Info) engine::Log::Infof("Analytics: session {} started", sessionId_);
    append(line.dump());
}

void Analytics::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    std::lock_guard lock(mutex_);
    // Starts as an object so that an event without parameters is written with {} and not null.
    nlohmann::json params = nlohmann::json::object();
    for (auto& [key, value] : parameters) params[key] = value;
    // Events logged before the first StartSession carry a null session, not the initial 0.
    nlohmann::json line = {{"time", engine::WallClock::NowEpoch()},
                           {"kind", "event"},
                           {"session", sessions_ > 0 ? nlohmann::json(sessionId_) : nlohmann::json(nullptr)},
                           {"name", name},
                           {"params", params}};
    if (level_ >= AnalyticsLogLevel::Debug) engine::Log::Debug("Analytics: " + name + " " + params.dump());
    append(line.dump());
}

void Analytics::append(const std::string& line) {
    const fs::path file = CurrentFile();
    if (file.empty()) {
        if (!warned_) engine::Log::Warning("Analytics: no data folder is open; events are not kept");
        warned_ = true;
        return;
    }
    struct stat st {};
    // The 1 is for the newline. With a limit of 1000 and 900 bytes on disk, a line of 99 still
    // fits and one of 100 rotates first. An empty file is not rotated, so a line above the limit
    // is still written. lstat looks at a link itself, which is then no regular file.
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<uintmax_t>(st.st_size) + line.size() + 1 > rotateBytes_)
        rotate(file);
    // Private to the player, and never through a link someone put in the folder.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::string why;
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    } else {
        // The mode given to open applies only to a file it creates. An existing one of ours with
        // wider rights, say 0644, is narrowed here through the descriptor.
        if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, 0600);
        // Line and newline go out in a single append, so other appenders cannot get between them.
        std::string bytes = line + '\n';
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n != static_cast<ssize_t>(bytes.size())) why = n < 0 ? std::strerror(errno) : "a short write";
        ::close(fd);
    }
    if (!why.empty()) {
        if (!warned_) engine::Log::Warningf("Analytics: cannot write {} ({}); events are not kept", file.string(), why);
        warned_ = true;
        return;
    }
    // A success ends the run of failures, so the next failure warns again.
    warned_ = false;
}

void Analytics::rotate(const fs::path& file) {
    std::error_code ec;
    fs::remove(RotatedFile(file, kKeptFiles), ec);
    // Works from the oldest down so that no rename lands on a file still needed: with three kept,
    // 3 is removed, 2 becomes 3, 1 becomes 2, and the current file becomes 1.
    for (int n = kKeptFiles - 1; n >= 1; --n) {
        const fs::path from = RotatedFile(file, n);
        if (fs::exists(from, ec)) fs::rename(from, RotatedFile(file, n + 1), ec);
    }
    fs::rename(file, RotatedFile(file, 1), ec);
    // Only the last rename is reported. If it fails, append goes on writing to the current file.
    if (ec) engine::Log::Warningf("Analytics: cannot rotate {}: {}", file.string(), ec.message());
}

}  // namespace kits::analytics
