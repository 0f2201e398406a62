#pragma once
// The reader's side of a gpsd connection: a TCP client that a stop can interrupt at every point
// where it waits (the name lookup, the connect, the read), so the game never waits for gpsd
// when it quits. Lines are handed out one at a time, without their line end.
#include "engine/core/result.h"

#include <memory>
#include <string>

namespace kits::location {

// A wake-up any thread can ring, once; every wait of the connection returns when it rings.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;
    void Ring();
    bool rung() const;
    // Sleeps up to `millis`, less when it rings; true when it has rung.
    bool Wait(int millis) const;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

class GpsdConnection {
public:
    // Longest report line kept; a longer one (no gpsd writes one) is skipped whole.
    static constexpr size_t kMaxLine = 64 * 1024;
    // How long one address may take to accept before the next one is tried.
    static constexpr int kConnectMillis = 5000;

    // Looks the host up, connects, and asks gpsd to send its JSON reports. Fails with the reason,
    // or with "stopped" when `wake` rang first.
    static engine::Result<std::unique_ptr<GpsdConnection>> Open(const std::string& host, int port, const Wakeup& wake);
    ~GpsdConnection();
    GpsdConnection(const GpsdConnection&) = delete;
    GpsdConnection& operator=(const GpsdConnection&) = delete;

    enum class Read { Line, Woken, Lost };
    // Waits for the next whole line. `overlong` counts the lines skipped for their length.
    Read NextLine(std::string& line, const Wakeup& wake);
    long overlong() const { return overlong_; }

private:
    explicit GpsdConnection(int fd) : fd_(fd) {}
    int fd_;
    std::string buffer_;
    bool skipping_ = false;  // inside a line longer than kMaxLine
    long overlong_ = 0;
};

}  // namespace kits::location
