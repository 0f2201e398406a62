#pragma once
// One line of gpsd's JSON protocol, read strictly. libgps reads a malformed number ("0x2F",
// "-", "+", "-Infinity") as 0, which put the avatar at latitude or longitude 0: here a report
// that is not JSON, or whose numeric fields are not numbers in their ranges, is refused and
// says why.
#include "engine/location/location.h"

#include <string>
#include <string_view>

namespace kits::location {

// Which TPV reports count: mode 2 or 3 (2D/3D) and a status that is not "no fix" (0),
// "time only" (7) or "simulated" (8). The time stamp is never looked at: replayed logs carry
// old dates.
bool CountsAsFix(int mode, int status, double latitude, double longitude);

struct GpsdReport {
    enum class Kind {
        Other,    // a report of another class (VERSION, DEVICES, WATCH, SKY, ...)
        Refused,  // not JSON, or a TPV with a field that is not a number in its range
        NoFix,    // a TPV that does not count as a position
        Fix,
    };
    Kind kind = Kind::Other;
    std::string why;          // Refused: what is wrong, e.g. "\"lat\" is not a number"
    engine::LocationFix fix;  // Fix
};

// Ranges of the TPV fields a fix takes (metres, metres per second, degrees).
constexpr double kMaxErrorEstimate = 1e6;
constexpr double kMaxSpeed = 1e4;

// `line` without its line end.
GpsdReport ReadGpsdReport(std::string_view line);

}  // namespace kits::location
