/*
 * Starts a child process for a web address and collects its exit status later. The shared state is
 * pid_: Start sets it, Poll clears it, and a positive value means a child is still to be
 * collected.
 */
#include "game/hud/browser_launch.h"

#include "engine/log/log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace game {

BrowserLaunch::~BrowserLaunch() {
    if (pid_ > 0) {
        int status = 0;
        // The opener hands the page to the browser and exits; waiting here is short.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool BrowserLaunch::Start(const std::string& url) {
    // An earlier child must be polled to its end before another launch is accepted.
    if (pid_ > 0) return false;
    std::string opener = kOpener;
    std::string address = url;
    char* argv[] = {opener.data(), address.data(), nullptr};
    pid_t pid = -1;
    const int err = posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ);
    if (err != 0) {
        engine::Log::Warningf("{} could not start: {}", kOpener, std::strerror(err));
        return false;
    }
    pid_ = pid;
    return true;
}

std::optional<bool> BrowserLaunch::Poll() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return std::nullopt;
    // Forgetting the pid here makes the result come out once and keeps the destructor from waiting
    // for a collected child.
    pid_ = -1;
    if (r < 0) return false;
    // 127: the spawned child could not execute the opener.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) engine::Log::Warningf("{} failed (status {})", kOpener, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return ok;
}

}  // namespace game
