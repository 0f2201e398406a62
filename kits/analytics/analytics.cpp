#include "kits/analytics/analytics.h"

#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "engine/time/wall_clock.h"

#include <nlohmann/json.hpp>

#include <fstream>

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

fs::path Analytics::RotatedFile(const fs::path& file, int n) {
    return file.parent_path() / (file.stem().string() + "." + std::to_string(n) + file.extension().string());
}

void Analytics::StartSession(const std::string& iosApiKey, const std::string& androidApiKey) {
    std::lock_guard lock(mutex_);
    ++sessions_;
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
    nlohmann::json params = nlohmann::json::object();
    for (auto& [key, value] : parameters) params[key] = value;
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
    std::error_code ec;
    const uintmax_t size = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
    if (!ec && size > 0 && size + line.size() + 1 > rotateBytes_) rotate(file);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    if (!out) {
        if (!warned_) engine::Log::Warningf("Analytics: cannot write {}; events are not kept", file.string());
        warned_ = true;
        return;
    }
    warned_ = false;
}

void Analytics::rotate(const fs::path& file) {
    std::error_code ec;
    fs::remove(RotatedFile(file, kKeptFiles), ec);
    for (int n = kKeptFiles - 1; n >= 1; --n) {
        const fs::path from = RotatedFile(file, n);
        if (fs::exists(from, ec)) fs::rename(from, RotatedFile(file, n + 1), ec);
    }
    fs::rename(file, RotatedFile(file, 1), ec);
    if (ec) engine::Log::Warningf("Analytics: cannot rotate {}: {}", file.string(), ec.message());
}

}  // namespace kits::analytics
