#include "kits/location/gpsd_report.h"

#include <fmt/format.h>
#include <gps.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace kits::location {

bool CountsAsFix(int mode, int status, double latitude, double longitude) {
    if (mode != MODE_2D && mode != MODE_3D) return false;
    if (status == STATUS_NO_FIX || status == STATUS_TIME || status == STATUS_SIM) return false;
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
           longitude >= -180 && longitude <= 180;
}

namespace {
using nlohmann::json;

// A field that failed its check: the report is refused with this text.
struct Bad {
    std::string why;
};

// An optional number in lo..hi; absent is nullopt.
std::optional<double> number(const json& report, const char* key, double lo, double hi, std::optional<Bad>& bad) {
    auto it = report.find(key);
    if (it == report.end() || bad) return std::nullopt;
    if (!it->is_number()) {
        bad = Bad{fmt::format("\"{}\" is not a number", key)};
        return std::nullopt;
    }
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        bad = Bad{fmt::format("\"{}\" {} is outside {}..{}", key, v, lo, hi)};
        return std::nullopt;
    }
    return v;
}

// An optional whole number in lo..hi.
std::optional<int> whole(const json& report, const char* key, int lo, int hi, std::optional<Bad>& bad) {
    auto it = report.find(key);
    if (it == report.end() || bad) return std::nullopt;
    if (!it->is_number_integer()) {
        bad = Bad{fmt::format("\"{}\" is not a whole number", key)};
        return std::nullopt;
    }
    const bool inRange = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(hi)
                                                  : it->get<int64_t>() >= lo && it->get<int64_t>() <= hi;
    if (!inRange) {
        bad = Bad{fmt::format("\"{}\" {} is outside {}..{}", key, it->dump(), lo, hi)};
        return std::nullopt;
    }
    return static_cast<int>(it->get<int64_t>());
}

// gpsd's "2007-04-08T09:52:55.000Z" as epoch seconds; 0 when absent or not in that form (the
// time is informative only: fixes are never filtered by it).
int64_t epochOf(const json& report) {
    auto it = report.find("time");
    if (it == report.end() || !it->is_string()) return 0;
    const std::string& text = it->get_ref<const std::string&>();
    std::tm t{};
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                    &t.tm_sec) != 6)
        return 0;
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60 || t.tm_year < 1970 || t.tm_year > 9999)
        return 0;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&t));
}

// The parser's own words without its prefix, e.g. "column 32: syntax error while parsing object
// - invalid literal; last read: '0x'", cut short: the bytes it quotes come from outside.
std::string notJson(const json::exception& e) {
    std::string what = e.what();
    if (auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
    if (auto at = what.find("column "); at != std::string::npos) what.erase(0, at);
    constexpr size_t kLongest = 120;
    if (what.size() > kLongest) what = what.substr(0, kLongest) + "...";
    return "it is not JSON: " + what;
}
}  // namespace

GpsdReport ReadGpsdReport(std::string_view line) {
    GpsdReport r;
    json report;
    try {
        report = json::parse(line.begin(), line.end());
    } catch (const json::exception& e) {  // a syntax error, or a number beyond a double
        r.kind = GpsdReport::Kind::Refused;
        r.why = notJson(e);
        return r;
    }
    if (!report.is_object() || !report.contains("class") || !report["class"].is_string()) {
        r.kind = GpsdReport::Kind::Refused;
        r.why = "it has no \"class\"";
        return r;
    }
    if (report["class"] != "TPV") return r;

    std::optional<Bad> bad;
    // gpsd leaves "status" out of a report for a plain fix.
    const int mode = whole(report, "mode", 0, 255, bad).value_or(MODE_NOT_SEEN);
    const int status = whole(report, "status", -255, 255, bad).value_or(STATUS_FIX);
    const auto lat = number(report, "lat", -90, 90, bad);
    const auto lon = number(report, "lon", -180, 180, bad);
    const auto eph = number(report, "eph", 0, kMaxErrorEstimate, bad);
    const auto epx = number(report, "epx", 0, kMaxErrorEstimate, bad);
    const auto epy = number(report, "epy", 0, kMaxErrorEstimate, bad);
    const auto speed = number(report, "speed", 0, kMaxSpeed, bad);
    const auto track = number(report, "track", 0, 360, bad);
    if (bad) {
        r.kind = GpsdReport::Kind::Refused;
        r.why = bad->why;
        return r;
    }
    if (!lat || !lon || !CountsAsFix(mode, status, *lat, *lon)) {
        r.kind = GpsdReport::Kind::NoFix;
        return r;
    }
    r.kind = GpsdReport::Kind::Fix;
    engine::LocationFix& fix = r.fix;
    fix.latitude = *lat;
    fix.longitude = *lon;
    fix.accuracy = eph ? static_cast<float>(*eph) : epx && epy ? static_cast<float>(std::max(*epx, *epy)) : 5.0f;
    fix.time = epochOf(report);
    if (speed) fix.speed = static_cast<float>(*speed);
    // No compass on a desktop: while moving, the track is the heading.
    if (track && speed && *speed > 0.5) fix.heading = static_cast<float>(*track);
    return r;
}

}  // namespace kits::location
