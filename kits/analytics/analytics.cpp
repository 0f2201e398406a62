/*
 * Turns sessions and events into JSON lines and appends each to a file that is opened, checked and
 * closed anew for that line. The public calls take the mutex and then call the private append and
 * rotate, which rely on it being held; it is not recursive, so those two must not call a locking
 * method. A line that cannot be written is dropped with a warning, and the caller is not told.
 */
#include "kits/analytics/analytics.h"

#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "engine/time/wall_clock.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kits::analytics {
namespace fs = std::filesystem;

namespace {
std::string kindOf(const struct stat& st) {
    if (S_ISFIFO(st.st_mode)) return "it is a named pipe (FIFO), not a plain file";
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISSOCK(st.st_mode)) return "it is a socket, not a plain file";
    // Block and character devices end up here.
    return "it is not a plain file";
}
}  // namespace

Analytics& Analytics::Instance() { return engine::Services::Get<Analytics>(); }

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

// Resets the memory of this object only; lines already on disk stay.
void Analytics::Reset() {
    std::lock_guard lock(mutex_);
    level_ = AnalyticsLogLevel::Warning;
    sessions_ = 0;
    sessionId_ = 0;
    rotateBytes_ = kDefaultRotateBytes;
    warned_ = false;
}

// Takes no lock, so append can call it with the mutex held. It is asked again for each line, so
// writing follows a change of data folder.
fs::path Analytics::CurrentFile() {
    auto* storage = engine::Storage::Current();
    if (!storage || storage->dataDir().empty()) return {};
    return storage->dataDir() / kFileName;
}

fs::path Analytics::RotatedFile(const fs::path& file, int n) {
    // The extension brings its own dot: "analytics.jsonl" with n = 2 gives "analytics.2.jsonl".
    return file.parent_path() / fmt::format("{}.{}{}", file.stem().string(), n, file.extension().string());
}

void Analytics::StartSession(const std::string& iosApiKey, const std::string& androidApiKey) {
    std::lock_guard lock(mutex_);
    ++sessions_;
    // The identifier is the clock reading, so sessions started at the same reading share it while
    // the count still rises.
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
    // Before the first session the field is null; the count decides this, not an identifier of 0.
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
    // lstat looks at the name itself; stat would follow a link and report its target.
    const bool exists = ::lstat(file.c_str(), &st) == 0;
    std::string why;
    int fd = -1;
    if (exists && !S_ISREG(st.st_mode)) {
        // A named pipe would hold the game for good, a link would write elsewhere: only a
        // plain file of our own is written, and what stands there instead is left as it is.
        why = kindOf(st);
    } else if (exists && st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR)) {
        why = "its owner made it read-only";  // so it stays, also for root; but private
        // Drops the rights of group and others and keeps the rest: 0444 becomes 0400.
        if (st.st_mode & 077) ::chmod(file.c_str(), st.st_mode & 07700);
    } else {
        // The 1 is the newline. With a limit of 1048576, a file of 1048500 bytes still takes a
        // line of 75 (the sum is exactly the limit), while one of 76 rotates first. An empty file
        // is not rotated, so a line longer than the limit is still written.
        if (exists && st.st_size > 0 && static_cast<uintmax_t>(st.st_size) + line.size() + 1 > rotateBytes_)
            rotate(file);
        // Private to the player, never through a link, and never waiting on the open.
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        // O_NOFOLLOW answers a link with ELOOP, and O_NONBLOCK answers a pipe that has no reader
        // with ENXIO.
        if (fd < 0)
            why = errno == ELOOP ? "it is a symbolic link" : errno == ENXIO ? "it is not a plain file" : std::strerror(errno);
        else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = kindOf(st);  // swapped in since the look
    }
    if (fd >= 0 && why.empty()) {
        // `st` now describes the opened file. The 0600 given to open counts only for a new file,
        // so an older one is narrowed here, 0644 to 0600 for example.
        if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::fchmod(fd, st.st_mode & 0700);
        // Line and newline go out in one write, so with O_APPEND they land together at the end.
        std::string bytes = line + '\n';
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n != static_cast<ssize_t>(bytes.size())) why = n < 0 ? std::strerror(errno) : "a short write";
    }
    // Also reached when the opened file was refused, so the descriptor is closed on that path too.
    if (fd >= 0) ::close(fd);
    if (!why.empty()) {
        if (!warned_) engine::Log::Warningf("Analytics: cannot write {} ({}); events are not kept", file.string(), why);
        warned_ = true;
        return;
    }
    // A success arms the warning again: two failures, a success and another failure give two
    // warnings.
    warned_ = false;
}

void Analytics::rotate(const fs::path& file) {
    std::error_code ec;
    fs::remove(RotatedFile(file, kKeptFiles), ec);
    // Moves from the oldest down: .3 is removed, .2 becomes .3, .1 becomes .2. The other way
    // round, .1 would overwrite .2 before that had moved.
    for (int n = kKeptFiles - 1; n >= 1; --n) {
        const fs::path from = RotatedFile(file, n);
        if (fs::exists(from, ec)) fs::rename(from, RotatedFile(file, n + 1), ec);
    }
    fs::rename(file, RotatedFile(file, 1), ec);
    // `ec` holds the result of the last rename only. When that fails, append goes on writing to
    // the same file and tries to rotate again with the next line.
    if (ec) engine::Log::Warningf("Analytics: cannot rotate {}: {}", file.string(), ec.message());
}

}  // namespace kits::analytics
