#pragma once
// Our local analytics service: sessions and events go as JSON lines to a file in the data folder
// (nothing leaves the machine). The file is rotated once it grows large: the current file
// becomes analytics.1.jsonl, older ones move up, and the oldest beyond the kept count goes.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace engine {
class Services;
}

namespace kits::analytics {

enum class AnalyticsLogLevel { None, Error, Warning, Info, Debug, All };

class Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr uintmax_t kDefaultRotateBytes = 1024 * 1024;
    static constexpr int kKeptFiles = 3;

    // The single instance of the process.
    static Analytics& Instance();

    // How much the service itself writes to the engine log; events are echoed from Debug on.
    void SetLogLevel(AnalyticsLogLevel level);
    AnalyticsLogLevel logLevel() const;
    // Writes a session line with the two application keys. Each call is a new session.
    void StartSession(const std::string& iosApiKey, const std::string& androidApiKey);
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters);
    int sessionsStarted() const;

    // The file in the current data folder; empty when no data folder is open.
    static std::filesystem::path CurrentFile();
    // Rotated file `n` (1 = the newest) next to `file`.
    static std::filesystem::path RotatedFile(const std::filesystem::path& file, int n);
    void SetRotateBytes(uintmax_t bytes);
    // Back to a process that has logged nothing (tests).
    void Reset();

private:
    friend class engine::Services;  // the one owner
    Analytics() = default;
    void append(const std::string& line);
    void rotate(const std::filesystem::path& file);

    mutable std::mutex mutex_;
    AnalyticsLogLevel level_ = AnalyticsLogLevel::Warning;
    int sessions_ = 0;
    int64_t sessionId_ = 0;
    uintmax_t rotateBytes_ = kDefaultRotateBytes;
    bool warned_ = false;  // one warning per run of failures, not one per event
};

}  // namespace kits::analytics
