#pragma once
// A real gpsd fed by gpsfake from an NMEA log (SharedLog: one recorded in the shared data), on
// a free local port. Empty skipReason() when it started.
#include "support/process_group.h"
#include "support/temp_dir.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/un.h>
#include <vector>

namespace testing_support {

class GpsFake {
public:
    static std::string SharedLog(const std::string& name) { return fmt::format("{}/nmea/{}", PURRSUIT_SHARED_DATA, name); }

    // `once`: replay the log a single time (else gpsfake goes round it again and again).
    explicit GpsFake(const std::string& path, bool once = true) {
        if (!std::filesystem::exists(path)) skip_ = "no recorded log at " + path;
        else if (!std::filesystem::exists("/usr/bin/gpsfake")) skip_ = "gpsfake (Debian gpsd-clients) is not installed";
        else if (!std::filesystem::exists("/usr/sbin/gpsd")) skip_ = "gpsd (Debian gpsd) is not installed";
        else if (dir_.path().string().size() + sizeof("/gpsfake-4194304.sock") > sizeof(sockaddr_un::sun_path))
            skip_ = "the temporary folder's path is too long for gpsfake's socket: " + dir_.path().string();
        if (!skip_.empty()) return;
        // gpsfake starts gpsd by name; a test runner's PATH may lack the daemons' folder.
        const std::string searched = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        if (searched.find("/usr/sbin") == std::string::npos) setenv("PATH", (searched + ":/usr/sbin").c_str(), 1);
        port_ = FreeLocalPort();
        // gpsfake keeps its control socket in the temporary folder: one of its own, removed with it.
        std::vector<std::string> argv{"env", "TMPDIR=" + dir_.path().string(), "gpsfake", "-q", "-c", "0.01",
                                      "-P", std::to_string(port_)};
        if (once) argv.push_back("-1");
        argv.push_back(path);
        process_ = std::make_unique<ProcessGroup>(argv);
        if (!process_->started()) skip_ = "gpsfake did not start";
    }
    const std::string& skipReason() const { return skip_; }
    int port() const { return port_; }
    void Kill() {
        if (process_) process_->Kill();
    }

private:
    std::string skip_;
    int port_ = 0;
    // A short name: the socket's path must fit in 108 bytes. It outlives the process.
    TempDir dir_{"gpsfake"};
    std::unique_ptr<ProcessGroup> process_;
};

}  // namespace testing_support
