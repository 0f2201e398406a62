#pragma once
// Runs a shell command as a child process and collects its standard output and exit code.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace testing_support {

struct ProcessResult {
    int code;  // exit code, -1 when killed by a signal
    std::string out;
};

inline ProcessResult RunCommand(const std::string& command) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {-1, ""};
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Plays `script` headless with the game: written to `scriptFile`, on the data folder `data`, with
// `flags` before the script (its standard error dropped).
inline ProcessResult PlayScript(const std::filesystem::path& scriptFile, const std::string& script,
                                const std::filesystem::path& data, const std::string& flags = "") {
    std::ofstream(scriptFile) << script;
    return RunCommand(std::string(PURRSUIT_BINARY) + " --headless " + (flags.empty() ? "" : flags + " ") + "--script " +
                      scriptFile.string() + " --data-dir " + data.string() + " 2>/dev/null");
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testing_support
