#include "app/options.h"

#include "engine/host/application.h"
#include "engine/script/script_driver.h"
#include "kits/mapkit/map_config.h"
#include "kits/location/location_sources.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <random>
#include <vector>

namespace app {
namespace {
bool parseSize(const std::string& s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}
}  // namespace

int ParseOptions(int argc, char** argv, Options& opt) {
    CLI::App cli{"Purrsuit: find, catch and collect cats on the streets around you."};
    cli.set_version_flag("--version", std::string("purrsuit ") + PURRSUIT_VERSION);
    std::string size = "540x960";
    long long seed = -1;
    long long now = -1;
    std::string tz;
    float dpi = 160;
    cli.add_flag("--headless", opt.headless, "Run without window or audio");
    cli.add_flag("--fullscreen", opt.fullscreen, "Start in full screen (F11 toggles)");
    std::vector<std::string> shot;
    cli.add_option("--screenshot-at", shot, "Write a PNG of the screen at SECONDS of game time: --screenshot-at SECONDS FILE")
        ->expected(2);
    cli.add_option("--script", opt.scriptPath, "Drive the game with a command script (manual clock)")->check(CLI::ExistingFile);
    cli.add_option("--data-dir", opt.dataDir, "Folder for the saved game (default $XDG_DATA_HOME/purrsuit)");
    cli.add_option("--data-set", opt.dataSetPath, "Static data set to use instead of the shipped one")->check(CLI::ExistingFile);
    std::vector<std::string> maps;
    cli.add_option("--map", maps,
                   "OpenStreetMap extract (.osm.pbf or .osm) to play on; repeatable, the first covering the position wins")
        ->allow_extra_args(false);
    cli.add_option("--seed", seed, "Seed of the random numbers (script default 1)");
    cli.add_option("--now", now, "Wall clock start, epoch seconds (script default 1767225600); uses the manual clock");
    cli.add_option("--tz", tz, "Time zone, e.g. Europe/Vaduz (script default UTC)");
    cli.add_option("--size", size, "Window size WxH")->default_val("540x960");
    auto* dpiOption = cli.add_option("--dpi", dpi, "Screen dots per inch (default: the system's, else 160)")
                          ->default_val(160)->check(CLI::Range(1.0f, 2000.0f));
    cli.add_option("--scene", opt.firstScene, "Start in this scene")->default_val("SplashScene");
    cli.add_option("--ads", opt.ads, "Advert loads succeed, fail or never answer (for tests)")
        ->check(CLI::IsMember({"ok", "fail", "none"}));
    cli.add_option("--permissions", opt.permissions, "Answer every permission question (script default granted)")
        ->check(CLI::IsMember({"granted", "denied"}));
    cli.add_option("--frames", opt.maxFrames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--quit-on-scene", opt.quitOnScene, "Stop after the first frame in which this scene is active");
    std::string location, gpsd;
    cli.add_option("--location", location, "Stand at LAT,LON (latitude -90..90, longitude -180..180) instead of asking gpsd");
    cli.add_option("--gpsd", gpsd, "Ask this gpsd for the position, HOST:PORT (port 1..65535; default localhost:2947, when it answers)");
    cli.footer("Script commands:\n" + engine::ScriptDriver::Usage());
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    opt.dpiGiven = dpiOption->count() > 0;
    // A missing or unreadable extract is not a usage error: the map says why and uses another.
    for (const auto& m : maps) mapkit::Config().extracts.emplace_back(m);
    if (auto located = kits::location::ConfigureLocationOptions(location, gpsd); !located) {
        std::cerr << "purrsuit: " << located.message() << "\n";
        return 2;
    }
    if (!shot.empty()) {
        char* end = nullptr;
        opt.screenshotAt = std::strtod(shot[0].c_str(), &end);
        if (shot.size() != 2 || end != shot[0].c_str() + shot[0].size() || !(opt.screenshotAt >= 0) || shot[1].empty()) {
            std::cerr << "purrsuit: --screenshot-at wants SECONDS FILE, e.g. --screenshot-at 2 shot.png\n";
            return 2;
        }
        opt.screenshotFile = shot[1];
    }
    int w, h;
    if (!parseSize(size, w, h)) {
        std::cerr << "purrsuit: --size wants WxH, e.g. 540x960 (got '" << size << "')\n";
        return 2;
    }
    auto& r = opt.runtime;
    r.width = w;
    r.height = h;
    r.dpi = dpi;
    const bool scripted = !opt.scriptPath.empty();
    r.manualClock = scripted || now >= 0;
    r.startEpoch = now >= 0 ? now : 1767225600;
    r.timeZone = !tz.empty() ? tz : (scripted ? "UTC" : "");
    if (seed >= 0) r.seed = static_cast<uint64_t>(seed);
    else if (scripted) r.seed = 1;
    else r.seed = std::random_device{}() ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    if (scripted && opt.permissions.empty()) opt.permissions = "granted";
    // A script runs in a window too when one can be had (still on the manual clock).
    return -1;
}

}  // namespace app
