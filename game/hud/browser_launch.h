#pragma once
// Opens a web address in the desktop's browser through `xdg-open`, started directly (no shell,
// the address is its one argument) and watched without blocking the frame: Poll() tells, once,
// whether the opener exited successfully.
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
    // Reaps a launch still running, so no child is left behind.
    ~BrowserLaunch();

    // False when the opener cannot be started (not installed, not on PATH).
    bool Start(const std::string& url);
    bool running() const { return pid_ > 0; }
    // Once the opener has exited: true for success, false for a failure; empty while it runs
    // (or when nothing was started).
    std::optional<bool> Poll();

private:
    pid_t pid_ = -1;
};

}  // namespace game
