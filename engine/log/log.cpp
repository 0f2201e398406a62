#include "engine/log/log.h"

#include "engine/time/time.h"

#include <cstdio>

namespace engine {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::vector<LogEntry>& entries() {
    static std::vector<LogEntry> e;
    return e;
}
bool echoOn = true;
LogLevel echoLevel = LogLevel::Info;
}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string text) {
    std::lock_guard lock(logMutex());
    if (echoOn && level >= echoLevel) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    entries().push_back({level, std::move(text), Time::frameCount()});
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

}  // namespace engine
