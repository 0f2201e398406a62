#pragma once
// The game binary as a child in a process group of its own, its output in a file, so a test can
// watch what it says, signal it and time its end. A game still running when the test ends is
// killed.
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The game as a child with its output in a file, so the test can watch it and signal it.
class Game {
public:
    Game(const std::vector<std::string>& args, const std::filesystem::path& out) : out_(out) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv{const_cast<char*>(PURRSUIT_BINARY)};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    std::string output() const { return ReadFile(out_.string()); }
    bool WaitForOutput(const std::string& text, double seconds) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Signal(int sig) const { kill(pid_, sig); }
    // The exit code, or nothing when the game was killed by a signal or is still running after
    // `seconds` (then it is killed: a hang is a failure, not a wait).
    std::optional<int> Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }

private:
    std::filesystem::path out_;
    pid_t pid_ = -1;
};

}  // namespace testing_support
