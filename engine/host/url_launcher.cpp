/*
 * Runs the desktop's opener as a child process and learns of its end through waits that do not
 * block. A launcher follows one child at a time; one still running at the next start or at
 * destruction goes to a process-wide list under a lock, which each later Start sweeps.
 */
#include "engine/host/url_launcher.h"

#include "engine/log/log.h"

#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace engine {
namespace {
// Openers no launch waits for any more; reaped as they exit so none is left a zombie.
std::mutex orphansLock;
std::vector<pid_t> orphans;

void adopt(pid_t pid) {
    std::lock_guard lock(orphansLock);
    orphans.push_back(pid);
}

void reapOrphans() {
    std::lock_guard lock(orphansLock);
    std::erase_if(orphans, [](pid_t pid) {
        int status = 0;
        // 0 means still running, so the entry stays. A reaped child and a failed wait both leave
        // the list, as neither can be waited for again.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}
}  // namespace

DesktopURLLauncher::~DesktopURLLauncher() {
    // Poll reaps a child that has already exited, so only one still running is handed over.
    if (pid_ > 0 && !Poll()) adopt(pid_);
}

bool DesktopURLLauncher::Start(const std::string& url) {
    reapOrphans();
    if (pid_ > 0 && !Poll()) adopt(pid_);
    pid_ = -1;
    std::string opener = kOpener;
    // argv takes writable character pointers, hence the local copies.
    std::string address = url;
    char* argv[] = {opener.data(), address.data(), nullptr};
    pid_t pid = -1;
    // The error is the return value, not errno.
    const int err = posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warningf("{} could not start: {}", kOpener, std::strerror(err));
        return false;
    }
    pid_ = pid;
    return true;
}

std::optional<bool> DesktopURLLauncher::Poll() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return std::nullopt;
    // Forgotten as soon as it is reaped, because the system may give the number to another
    // process.
    pid_ = -1;
    if (r < 0) return false;
    // 127: the spawned child could not execute the opener.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A child ended by a signal has no exit code and is logged as -1.
    if (!ok) Log::Warningf("{} failed (status {})", kOpener, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return ok;
}

}  // namespace engine
