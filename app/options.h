#pragma once
#include "engine/app/runtime.h"

#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scriptPath;
    std::string dataDir;
    std::string dataSetPath;  // "" = the shipped data set
    std::string firstScene = "SplashScene";
    long maxFrames = 0;  // 0: until quit
    std::string quitOnScene;  // stop once this scene is active (start-up timings)
    std::string ads = "ok";  // the local advert service: ok | fail | none
    std::string permissions;  // "granted" | "denied" | "" (ask the player)
    bool fullscreen = false;
    bool verbose = false;  // every log line on the terminal, not only warnings, errors and status
    bool dpiGiven = false;           // --dpi on the command line: it wins over the system's
    double screenshotAt = -1;        // --screenshot-at SECONDS FILE
    std::string screenshotFile;
    engine::RuntimeOptions runtime;
};

// The log file in the data folder.
inline constexpr const char* kLogFileName = "purrsuit.log";

// Fills `opt`; returns -1 to go on, or the exit code (0 for --help/--version, 2 for bad usage).
int ParseOptions(int argc, char** argv, Options& opt);

}  // namespace app
