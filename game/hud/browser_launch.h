#pragma once
// Opens a web address in the desktop's browser through `xdg-open`, started directly (no shell,
// the address is its one argument) and watched without blocking the frame: Poll() tells, once,
// whether the opener exited successfully. Some openers stay until the browser closes; nothing
// here ever waits for one.
#include <optional>
#include <string>
#include <sys/types.h>

namespace game {

class BrowserLaunch {
public:
    static constexpr const char* kOpener = "xdg-open";

    BrowserLaunch() = default;
    BrowserLaunch(const BrowserLaunch&) = delete;
    BrowserLaunch& operator=(const BrowserLaunch&) = delete;
    // An opener still running is reaped later, by the next launch's polls.
    ~BrowserLaunch();

    // False when the opener cannot be started (not installed, not on PATH). An earlier launch
    // still running is no longer reported.
    bool Start(const std::string& url);
    bool running() const { return pid_ > 0; }
    // Once the opener has exited: true for success, false for a failure; empty while it runs
    // (or when nothing was started).
    std::optional<bool> Poll();

private:
    pid_t pid_ = -1;
};

}  // namespace game
