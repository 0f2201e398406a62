#pragma once
// What starts the system's opener for a web address. `Application::OpenURL` holds one and
// watches it every frame; tests hand it a fake so no browser is ever started by a test run.
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace engine {

class URLLauncher {
public:
    virtual ~URLLauncher() = default;
    // False when the opener cannot be started (not installed, not on PATH). An earlier launch
    // still running is no longer reported.
    virtual bool Start(const std::string& url) = 0;
    virtual bool running() const = 0;
    // Once the opener has exited: true for success, false for a failure; empty while it runs
    // (or when nothing was started).
    virtual std::optional<bool> Poll() = 0;
};

// The desktop's opener `xdg-open`, started directly (no shell, the address is its one argument)
// and watched without blocking the frame. Some openers stay until the browser closes; nothing
// here ever waits for one.
class DesktopURLLauncher : public URLLauncher {
public:
    static constexpr const char* kOpener = "xdg-open";

    DesktopURLLauncher() = default;
    DesktopURLLauncher(const DesktopURLLauncher&) = delete;
    DesktopURLLauncher& operator=(const DesktopURLLauncher&) = delete;
    // An opener still running is reaped later, by the next launch's polls.
    ~DesktopURLLauncher() override;

    bool Start(const std::string& url) override;
    bool running() const override { return pid_ > 0; }
    std::optional<bool> Poll() override;

private:
    pid_t pid_ = -1;
};

}  // namespace engine
