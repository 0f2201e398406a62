#pragma once
// Wall time, injected: the real system clock, or a manual clock that starts at a given epoch
// and advances with the frame clock (scripts and tests). Local dates use the TZ database.
#include <cstdint>
#include <string>

namespace engine {

struct LocalDate {
    int year, month, day;     // month 1..12
    int hour, minute, second;
    int weekday;              // 0 = Sunday
    int dayOfYear;            // 0..365
};

class WallClock {
public:
    // The instants the calendar code can name: 1970-01-01 up to the end of year 9999. The
    // manual clock keeps inside them (callers refuse values outside before they get here).
    static constexpr int64_t kEarliestEpoch = 0;
    static constexpr int64_t kLatestEpoch = 253402300799;

    // Seconds since 1970-01-01 00:00 UTC.
    static int64_t NowEpoch();
    // The game's 32-bit stamp: the 64-bit seconds wrapped to int32 (two's complement).
    static int32_t NowEpoch32();
    // Seconds since the epoch with their fraction (manual time: whole ticks of 1/60 s).
    static double NowSeconds();
    // Offset of local time from universal time at that instant, in seconds (east positive).
    static long UtcOffsetAt(int64_t epoch);
    static int32_t ToEpoch32(int64_t seconds) { return static_cast<int32_t>(static_cast<uint32_t>(seconds)); }

    static LocalDate Local();
    static LocalDate LocalAt(int64_t epoch);
    static int LocalHour() { return Local().hour; }

    // Time zone by TZ database name ("Europe/Vaduz", "UTC"); empty = the system's own.
    static void SetTimeZone(const std::string& zone);
    // True for "", "UTC" and a name with a zone file in the TZ database (TZDIR or
    // /usr/share/zoneinfo); the C library would take any other name silently as UTC.
    static bool IsKnownTimeZone(const std::string& zone);
    static const std::string& TimeZone();

    // Manual mode: the clock stands at `epoch` and moves only with Advance.
    static void UseManual(int64_t epoch);
    static void UseReal();
    static bool IsManual();
    static void Advance(double seconds);
    static void Set(int64_t epoch);
};

}  // namespace engine
