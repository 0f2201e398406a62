#include "engine/time/wall_clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string_view>

namespace engine {
namespace {
// Manual time counts whole 1/60 s ticks from a base, so frame steps add up exactly. Atomic: a
// worker (a map tile's loader naming a file it sets aside) reads the clock the main thread moves.
std::atomic<bool> manual{false};
constexpr int64_t ticksPerSecond = 60;
std::atomic<int64_t> manualBase{0};
std::atomic<int64_t> manualTicks{0};
std::string zone;
std::mutex tzMutex;
// About 1.5e13 ticks, so the sum of two such values fits int64_t and a double still holds each
// exactly.
constexpr int64_t kSpanTicks = (WallClock::kLatestEpoch - WallClock::kEarliestEpoch) * ticksPerSecond;

int64_t clampEpoch(int64_t epoch) { return std::clamp(epoch, WallClock::kEarliestEpoch, WallClock::kLatestEpoch); }
}  // namespace

int64_t WallClock::NowEpoch() {
    if (manual) {
        const int64_t ticks = manualTicks;
        int64_t whole = ticks / ticksPerSecond - (ticks % ticksPerSecond < 0 ? 1 : 0);
        return manualBase + whole;
    }
    return static_cast<int64_t>(std::time(nullptr));
}

int32_t WallClock::NowEpoch32() { return ToEpoch32(NowEpoch()); }

double WallClock::NowSeconds() {
    if (manual) return static_cast<double>(manualBase) + static_cast<double>(manualTicks) / ticksPerSecond;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

long WallClock::UtcOffsetAt(int64_t epoch) {
    std::lock_guard lock(tzMutex);
    auto t = static_cast<time_t>(epoch);
    struct tm parts {};
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}

LocalDate WallClock::Local() { return LocalAt(NowEpoch()); }

LocalDate WallClock::LocalAt(int64_t epoch) {
    std::lock_guard lock(tzMutex);
    auto t = static_cast<time_t>(epoch);
    struct tm parts {};
    localtime_r(&t, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec,     parts.tm_wday, parts.tm_yday};
}

void WallClock::SetTimeZone(const std::string& name) {
    std::lock_guard lock(tzMutex);
    zone = name;
    // Unsetting TZ brings back the system's zone; an empty TZ value would not mean the same.
    if (name.empty()) unsetenv("TZ");
    else setenv("TZ", name.c_str(), 1);
    // localtime_r need not look at TZ again by itself, so the change is applied here, still under
    // the lock.
    tzset();
}

const std::string& WallClock::TimeZone() { return zone; }

bool WallClock::IsKnownTimeZone(const std::string& name) {
    if (name.empty() || name == "UTC") return true;
    // Only names inside the database: no absolute paths, no way out with "..".
    if (name.front() == '/' || name.find("..") != std::string::npos || name.find('\0') != std::string::npos) return false;
    const char* dir = std::getenv("TZDIR");
    std::ifstream file(std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + name, std::ios::binary);
    char magic[4] = {};
    // A missing, unreadable or too short file fails the read, and any other file fails the
    // signature.
    return file.read(magic, 4) && std::string_view(magic, 4) == "TZif";
}

void WallClock::UseManual(int64_t epoch) {
    manual = true;
    manualBase = clampEpoch(epoch);
    manualTicks = 0;
}
void WallClock::UseReal() { manual = false; }
bool WallClock::IsManual() { return manual; }
void WallClock::Advance(double seconds) {
    if (!manual || !std::isfinite(seconds)) return;
    // Saturates at the span the clock can name, so no step can overflow the tick count.
    double ticks = std::clamp(seconds * ticksPerSecond, -static_cast<double>(kSpanTicks), static_cast<double>(kSpanTicks));
    // Each step is rounded by itself: 0.016 s is 0.96 ticks and counts as one. Negative steps move
    // the clock back.
    manualTicks = std::clamp(manualTicks + static_cast<int64_t>(std::llround(ticks)), -kSpanTicks, kSpanTicks);
}
void WallClock::Set(int64_t epoch) {
    if (manual) {
        manualBase = clampEpoch(epoch);
        manualTicks = 0;
    }
}

}  // namespace engine
