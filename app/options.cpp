/*
 * Turns the command line into the Options that the run loop reads, or into an exit code that ends
 * the program. CLI11 collects the values first; numbers stay text until bounded() checks them
 * against the engine's ranges, so a refused value is reported with its option's name. Map
 * extracts, location and gpsd go straight to the map and location kits, the rest into opt and its
 * nested runtime settings. Defaults that depend on a script or on --now are settled near the end,
 * once those texts have been parsed.
 */
#include "app/options.h"

#include "engine/host/application.h"
#include "engine/script/number_range.h"
#include "engine/script/script_driver.h"
#include "engine/time/wall_clock.h"
#include "kits/location/location_sources.h"
#include "kits/mapkit/map_config.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <random>
#include <vector>

namespace app {
namespace {
namespace ranges = engine::ranges;

// Reads a bounded option value; on a bad one says which option, what and the range.
template <class T>
bool bounded(const char* option, const std::string& text, const engine::NumberRange<T>& range, T& out) {
    // out is written only on success, so after a failure the caller's variable still holds its
    // earlier value.
    auto r = engine::ParseNumber(text, range);
    if (!r) {
        std::cerr << "purrsuit: " << option << ": " << r.message() << "\n";
        return false;
    }
    out = *r;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first x or X: 540x960 gives 540 and 960, while 540x960x2 hands 960x2 whole to
    // ParseNumber.
    auto x = s.find_first_of("xX");
    if (x == std::string::npos) {
        std::cerr << "purrsuit: --size wants WxH, e.g. 540x960 (got '" << s << "')\n";
        return false;
    }
    // Both sides are read into locals first, so w and h change only when the whole size is good.
    int64_t a = 0, b = 0;
    if (!bounded("--size", s.substr(0, x), ranges::kWindowSide, a) || !bounded("--size", s.substr(x + 1), ranges::kWindowSide, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// The script's number ranges for the help text; a number outside its range fails at FILE:LINE.
std::string scriptRanges() {
    using engine::DescribeRange;
    // The limits are taken from the range objects themselves, so the help text follows when a
    // range is changed.
    return "Script numbers: SECONDS (wait, time-outs, key holds, swipes) " + DescribeRange(ranges::kScriptSeconds) +
           "; N (frames) " + DescribeRange(ranges::kScriptFrames) + "; EPOCH " + DescribeRange(ranges::kEpochSeconds) +
           "; X Y " + DescribeRange(ranges::kScreenPixels) + "; LAT " + DescribeRange(ranges::kLatitude) + ", LON " +
           DescribeRange(ranges::kLongitude) + ", ACCURACY_M " + DescribeRange(ranges::kAccuracyMetres) +
           "; heading DEGREES " + DescribeRange(ranges::kDegrees) + ", its ACCURACY " +
           DescribeRange(ranges::kAccuracyDegrees) + "; gyro X Y Z " + DescribeRange(ranges::kSensorValue) + ".\n";
}

// " (RANGE)" for the help text.
template <class T>
std::string rangeHint(const engine::NumberRange<T>& r) { return " (" + engine::DescribeRange(r) + ")"; }
}  // namespace

// opt is filled step by step, so after any result but -1 it may be half filled and must not be
// used to start a run.
int ParseOptions(int argc, char** argv, Options& opt) {
    CLI::App cli{"Purrsuit: find, catch and collect cats on the streets around you."};
    cli.set_version_flag("--version", std::string("purrsuit ") + PURRSUIT_VERSION);
    // CLI11 keeps references to the variables bound below and writes to them during parse(), so
    // they have to outlive that call.
    std::string size = "540x960";
    // Numbers are read as text and checked against their ranges below.
    std::string seedText, nowText, dpiText, framesText;
    std::string tz;
    cli.add_flag("--headless", opt.headless, "Run without window or audio");
    cli.add_flag("--fullscreen", opt.fullscreen, "Start in full screen (F11 toggles)");
    cli.add_flag("--verbose", opt.verbose,
                 std::string("Print every log line on the terminal (by default only warnings, errors and a few status "
                             "lines; the data folder's ") + kLogFileName + " holds them all)");
    std::vector<std::string> shot;
    cli.add_option("--screenshot-at", shot, "Write a PNG of the screen at SECONDS of game time: --screenshot-at SECONDS FILE" +
                                                rangeHint(ranges::kScriptSeconds))
        ->expected(2);
    // The ExistingFile and IsMember checks run inside parse(), so a missing script or a word
    // outside a list ends in the catch block below.
    cli.add_option("--script", opt.scriptPath, "Drive the game with a command script (manual clock)")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", opt.dataDir, "Folder for the saved game (default $XDG_DATA_HOME/purrsuit)");
    cli.add_option("--data-set", opt.dataSetPath, "Static data set to use instead of the shipped one")->check(CLI::ExistingFile);
    std::vector<std::string> maps;
    // Without allow_extra_args(false) one --map could take several of the words after it; here
    // each path needs its own --map.
    cli.add_option("--map", maps,
                   "OpenStreetMap extract (.osm.pbf or .osm) to play on; repeatable, the first covering the position wins")
        ->allow_extra_args(false);
    cli.add_option("--seed", seedText, "Seed of the random numbers (script default 1)" + rangeHint(ranges::kSeed));
    cli.add_option("--now", nowText,
                   "Wall clock start, epoch seconds (script default 1767225600); uses the manual clock" +
                       rangeHint(ranges::kEpochSeconds));
    cli.add_option("--tz", tz, "Time zone of the TZ database, e.g. Europe/Vaduz (script default UTC)");
    cli.add_option("--size", size, "Window size WxH" + rangeHint(ranges::kWindowSide))->default_val("540x960");
    auto* dpiOption = cli.add_option("--dpi", dpiText, "Screen dots per inch (default: the system's, else 160)" +
                                                           rangeHint(ranges::kDpi));
    cli.add_option("--scene", opt.firstScene, "Start in this scene")->default_val("SplashScene");
    cli.add_option("--ads", opt.ads, "Advert loads succeed, fail or never answer (for tests)")
        ->check(CLI::IsMember({"ok", "fail", "none"}));
    cli.add_option("--permissions", opt.permissions, "Answer every permission question (script default granted)")
        ->check(CLI::IsMember({"granted", "denied"}));
    cli.add_option("--frames", framesText, "Stop after this many frames" + rangeHint(ranges::kRunFrames));
    cli.add_option("--quit-on-scene", opt.quitOnScene, "Stop after the first frame in which this scene is active");
    std::string location, gpsd;
    cli.add_option("--location", location, "Stand at LAT,LON (latitude -90..90, longitude -180..180) instead of asking gpsd");
    cli.add_option("--gpsd", gpsd, "Ask this gpsd for the position, HOST:PORT (port 1..65535; default localhost:2947, when it answers)");
    cli.footer("Script commands:\n" + engine::ScriptDriver::Usage() + scriptRanges());
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, the version or the error and returns 0 for the first two.
        // CLI11's various error codes are all folded into 2.
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Counts uses of the option instead of comparing values, so --dpi 160 is still told apart from
    // the default of 160. The runner then forces that figure on the window.
    opt.dpiGiven = dpiOption->count() > 0;
    // A missing or unreadable extract is not a usage error: the map says why and uses another.
    for (const auto& m : maps) mapkit::Config().extracts.emplace_back(m);
    if (auto located = kits::location::ConfigureLocationOptions(location, gpsd); !located) {
        std::cerr << "purrsuit: " << located.message() << "\n";
        return 2;
    }
    if (!shot.empty()) {
        // The size test comes first because shot[1] may only be read when two values are there.
        if (shot.size() != 2 || shot[1].empty()) {
            std::cerr << "purrsuit: --screenshot-at wants SECONDS FILE, e.g. --screenshot-at 2 shot.png\n";
            return 2;
        }
        if (!bounded("--screenshot-at", shot[0], ranges::kScriptSeconds, opt.screenshotAt)) return 2;
        opt.screenshotFile = shot[1];
    }
    // bounded() deduces T from both the range and the target, so these types must match the ranges
    // exactly; narrower fields are filled by casts later. A now below 0 means no start time was
    // given, and 0 frames means no limit.
    int64_t frames = 0, now = -1;
    uint64_t seed = 0;
    double dpi = 160;
    // An empty text counts as an option not given and leaves the starting value above in place.
    if (!framesText.empty() && !bounded("--frames", framesText, ranges::kRunFrames, frames)) return 2;
    if (!nowText.empty() && !bounded("--now", nowText, ranges::kEpochSeconds, now)) return 2;
    if (!seedText.empty() && !bounded("--seed", seedText, ranges::kSeed, seed)) return 2;
    if (!dpiText.empty() && !bounded("--dpi", dpiText, ranges::kDpi, dpi)) return 2;
    // This also runs for the empty text of a missing --tz, so an ordinary start relies on
    // IsKnownTimeZone accepting it.
    if (!engine::WallClock::IsKnownTimeZone(tz)) {
        std::cerr << "purrsuit: --tz: '" << tz << "' is not a time zone of the TZ database (e.g. Europe/Vaduz, UTC)\n";
        return 2;
    }
    opt.maxFrames = static_cast<long>(frames);
    int w, h;
    if (!parseSize(size, w, h)) return 2;
    auto& r = opt.runtime;
    r.width = w;
    r.height = h;
    r.dpi = static_cast<float>(dpi);
    const bool scripted = !opt.scriptPath.empty();
    // Either a script or --now selects the manual clock. With --now 1000 alone the run starts at
    // 1000 and the zone stays empty; with a script alone it starts at 1767225600 in UTC.
    r.manualClock = scripted || now >= 0;
    r.startEpoch = now >= 0 ? now : 1767225600;
    r.timeZone = !tz.empty() ? tz : (scripted ? "UTC" : "");
    // On the manual clock a run cut short by --frames ends at a known moment: a screenshot after
    // it would never be taken.
    if (!shot.empty() && r.manualClock && frames > 0 &&
        opt.screenshotAt * engine::Runtime::kTicksPerSecond > static_cast<double>(frames) + 1e-6) {
        // If a second had 60 ticks, --frames 120 would last 2 s: a screenshot at 2 passes, one at
        // 2.1 needs tick 126 and is refused. The 1e-6 keeps rounding from refusing a moment that
        // falls exactly on the last frame.
        std::cerr << "purrsuit: --screenshot-at " << shot[0] << " lies past the end of the run (--frames " << frames
                  << " lasts " << static_cast<double>(frames) / engine::Runtime::kTicksPerSecond << " s)\n";
        return 2;
    }
    // Tests the text and not the number, so --seed 0 is used as given. Scripts fall back to 1 to
    // repeat the same sequence; other runs mix the random device with the clock.
    if (!seedText.empty()) r.seed = seed;
    else if (scripted) r.seed = 1;
    else r.seed = std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (scripted && opt.permissions.empty()) opt.permissions = "granted";
    // A script runs in a window too when one can be had (still on the manual clock).
    return -1;
}

}  // namespace app
