#pragma once
// Device fixes from a gpsd daemon. A reader thread connects, reads gpsd's JSON reports line by
// line, turns each TPV report that counts as a position into a fix and posts it to the main
// thread; it reconnects when gpsd goes away and comes back. Reports with malformed numbers are
// refused, and a jump no traveller can make is held until the next report agrees.
// Stop rings the reader awake wherever it waits and joins it: it never waits for gpsd.
// Nothing of it runs on the caller's thread but the launch.
#include "engine/location/location.h"
#include "kits/location/gpsd_connection.h"
#include "kits/location/gpsd_report.h"
#include "kits/location/jump_guard.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kits::location {

class GpsdProvider : public engine::LocationProvider {
public:
    GpsdProvider(std::string host, int port);
    ~GpsdProvider() override;

    const char* name() const override { return "gpsd"; }
    // Starts the reader and returns at once: the name lookup and the connect happen on it, never
    // on the caller's thread. It keeps trying, so a gpsd started later is picked up. Idempotent.
    void Launch();
    // Launches if need be and waits up to `seconds` for the reader's first try; true when gpsd
    // answered. Returns at once when the first try is over (or the reader was stopped).
    bool AwaitFirstTry(double seconds);
    // Launch, then AwaitFirstTry(kFirstAnswerSeconds).
    bool Start() override;
    // Stops and joins the reader at once, whatever it was waiting for; a stopped provider stays
    // stopped (each boot makes its own).
    void Stop() override;

    bool connected() const { return connected_; }
    int connections() const { return connections_; }
    long fixesPosted() const { return posted_; }
    long reportsRefused() const { return refused_; }
    long fixesHeld() const { return held_; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }

    static constexpr double kRetrySeconds = 0.5;
    static constexpr double kFirstAnswerSeconds = 1.0;
    // Refused reports and held jumps are logged up to this many times in a run, then counted.
    static constexpr long kLoggedPerKind = 5;

private:
    void run();
    void follow(GpsdConnection& connection);
    void take(const GpsdReport& report, double now);

    std::string host_;
    int port_;
    std::thread thread_;
    std::unique_ptr<Wakeup> wake_;
    std::atomic<bool> connected_{false};
    std::atomic<int> connections_{0};
    std::atomic<long> posted_{0};
    std::atomic<long> refused_{0};
    std::atomic<long> held_{0};
    std::mutex mutex_;
    std::condition_variable firstTried_;
    bool tried_ = false;    // the first try is over (or the reader was stopped)
    bool stopped_ = false;  // Stop ran: nothing launches again
    JumpGuard guard_;  // reader thread only
};

}  // namespace kits::location
