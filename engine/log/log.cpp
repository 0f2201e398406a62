/*
 * Stores every written line in memory and echoes those at or above a chosen level to stderr. One
 * mutex guards both the list and the echo settings, so threads can log while others read copies.
 * The echo settings do not affect what is stored.
 */
#include "engine/log/log.h"

#include "engine/time/time.h"

#include <cstdio>

namespace engine {
namespace {
// Created on first use, so code that logs during static initialisation finds the mutex ready.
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

std::string Log::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // At the end of the text this is 0, so a trailing 0xc2 is copied as it is.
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

void Log::Write(LogLevel level, std::string text) {
    std::lock_guard lock(logMutex());
    // The echo must come before the push, which moves the text away.
    if (echoOn && level >= echoLevel) std::fprintf(stderr, "[%s] %s\n", LevelName(level), Printable(text).c_str());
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

// Pass a Count() taken earlier to get what was logged since. An index at or past the end gives an
// empty list.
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

// Indexes start again from 0, so a Count() taken before this no longer marks the same place.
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
