/*
 * Turns the --location and --gpsd texts into the map kit's configuration and runs the position
 * source that configuration selects. Start works from whatever ConfigureLocationOptions stored
 * before it: a fixed location wins and is posted once, otherwise a gpsd reader may be created and
 * held back until the first frame ends. The reader, the fixed flag and the launch flag are
 * file-level state shared by Start, Stop, ServicesEnabled and the end-of-frame stage; Stop returns
 * all three to idle.
 */
#include "kits/location/location_sources.h"

#include "engine/core/services.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/location/location.h"
#include "engine/log/log.h"
#include "engine/time/wall_clock.h"
#include "kits/location/gpsd_provider.h"
#include "kits/mapkit/map_config.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kits::location {
namespace {
std::unique_ptr<GpsdProvider> gpsdProvider;
bool fixedConfigured = false;
bool launchAfterFrame = false;  // the gpsd reader waits for the end of the first frame

// The whole text must be one finite number. strtod skips leading blanks by itself, so they are
// refused first; trailing text leaves end short of the string's end, and "inf" or "nan" parse but
// fail isfinite.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

engine::Result<mapkit::GeoCoordinate> ParseLatLon(const std::string& text) {
    auto comma = text.find(',');
    double lat = 0, lon = 0;
    if (comma == std::string::npos || !parseNumber(text.substr(0, comma), lat) ||
        !parseNumber(text.substr(comma + 1), lon))
        return engine::Result<>::Fail(fmt::format("'{}' is not LAT,LON (e.g. 47.1410,9.5209)", text));
    if (lat < -90 || lat > 90) return engine::Result<>::Fail(fmt::format("latitude {} is outside -90..90", lat));
    if (lon < -180 || lon > 180) return engine::Result<>::Fail(fmt::format("longitude {} is outside -180..180", lon));
    return mapkit::GeoCoordinate{lat, lon};
}

engine::Result<std::pair<std::string, int>> ParseHostPort(const std::string& text) {
    std::string host = "localhost";
    int port = 2947;
    auto colon = text.rfind(':');
    std::string hostPart = colon == std::string::npos ? text : text.substr(0, colon);
    if (!hostPart.empty()) host = hostPart;
    if (colon != std::string::npos) {
        const std::string p = text.substr(colon + 1);
        long long v = 0;
        auto r = std::from_chars(p.data(), p.data() + p.size(), v);
        // On overflow from_chars still consumes all the digits, so 99999999999999999999 is
        // reported as out of range, while the same digits followed by a letter fall through to the
        // format message.
        if (r.ec == std::errc::result_out_of_range && r.ptr == p.data() + p.size())
            return engine::Result<>::Fail(fmt::format("port {} is outside 1..65535", p));
        if (p.empty() || r.ec != std::errc() || r.ptr != p.data() + p.size())
            return engine::Result<>::Fail(fmt::format("'{}' is not HOST:PORT (e.g. localhost:2947)", text));
        if (v < 1 || v > 65535) return engine::Result<>::Fail(fmt::format("port {} is outside 1..65535", p));
        port = static_cast<int>(v);
    }
    // An empty text is refused here although both defaults would apply; ":2948" passes and gives
    // localhost with port 2948.
    if (text.empty() || host.find_first_of(" \t/") != std::string::npos)
        return engine::Result<>::Fail(fmt::format("'{}' is not HOST:PORT (e.g. localhost:2947)", text));
    return std::pair{host, port};
}

engine::Result<> ConfigureLocationOptions(const std::string& location, const std::string& gpsd) {
    auto& config = mapkit::Config();
    // Defaults go in before parsing, so a repeated call inherits nothing from the last one. The
    // values are stored one after the other: when --gpsd fails, a good --location is already in
    // the configuration.
    config.fixedLocation.reset();
    config.gpsdGiven = false;
    config.gpsdHost = "localhost";
    config.gpsdPort = 2947;
    if (!location.empty()) {
        auto c = ParseLatLon(location);
        if (!c) return engine::Result<>::Fail("--location: " + c.message());
        config.fixedLocation = *c;
    }
    if (!gpsd.empty()) {
        auto hp = ParseHostPort(gpsd);
        if (!hp) return engine::Result<>::Fail("--gpsd: " + hp.message());
        config.gpsdHost = hp->first;
        config.gpsdPort = hp->second;
        config.gpsdGiven = true;
    }
    return engine::Result<>::Ok();
}

void LocationSources::Install() {
    engine::Services::Add({"location sources", Start, Stop});
}

void LocationSources::Start() {
    // A second Start must not leave the previous reader or flags behind, for example a fixed flag
    // from a run that now uses gpsd.
    Stop();
    const auto& config = mapkit::Config();
    if (config.fixedLocation) {
        fixedConfigured = true;
        engine::Log::Statusf("Location: fixed at {:.6f}, {:.6f}", config.fixedLocation->latitude,
                           config.fixedLocation->longitude);
        engine::LocationFix fix;
        fix.latitude = config.fixedLocation->latitude;
        fix.longitude = config.fixedLocation->longitude;
        fix.accuracy = 1;
        fix.time = engine::WallClock::NowEpoch();
        engine::LocationService::Post(fix);
        return;
    }
    if (config.gpsdGiven || !engine::Runtime::manualClock()) {
        // Nothing of gpsd on the way to the first frame: its reader starts once that is out (or
        // when someone asks whether it answers, whichever comes first).
        gpsdProvider = std::make_unique<GpsdProvider>(config.gpsdHost, config.gpsdPort);
        launchAfterFrame = true;
        engine::Engine::Get().AddStage(engine::Stage::EndOfFrame, [] {
            // The stage acts once per Start: the flag is cleared on the first pass, and Stop or
            // ServicesEnabled may have cleared it earlier.
            if (!launchAfterFrame) return;
            launchAfterFrame = false;
            if (gpsdProvider) gpsdProvider->Launch();
        });
    }
}

void LocationSources::Stop() {
    launchAfterFrame = false;
    if (gpsdProvider) gpsdProvider->Stop();
    gpsdProvider.reset();
    fixedConfigured = false;
}

bool LocationSources::ServicesEnabled() {
    if (fixedConfigured) return true;
    if (!gpsdProvider) return false;
    // The map asks this at its start, long after the reader began on the real clock; a scripted
    // run may ask within frames, so the first try's answer is awaited (a local gpsd answers or
    // refuses in a millisecond; an unreachable host costs at most kFirstAnswerSeconds).
    launchAfterFrame = false;
    // The launch flag is already down here, so the end-of-frame stage will not launch the reader
    // again after this wait.
    return gpsdProvider->AwaitFirstTry(GpsdProvider::kFirstAnswerSeconds);
}

// A borrowed pointer: null when no reader was created, and dangling after Stop or another Start.
GpsdProvider* LocationSources::gpsd() { return gpsdProvider.get(); }

}  // namespace kits::location
