#pragma once
// Device fixes from a gpsd daemon through libgps. A reader thread waits on the socket with a
// short time-out (so Stop returns promptly), turns each TPV report that counts as a position
// into a fix and posts it to the main thread; it reconnects when gpsd goes away and comes back.
#include "engine/location/location.h"

#include <atomic>
#include <string>
#include <thread>

namespace kits::location {

// Which TPV reports count: mode 2 or 3 (2D/3D) and a status that is not "no fix" (0),
// "time only" (7) or "simulated" (8). The time stamp is never looked at: replayed logs carry
// old dates.
bool CountsAsFix(int mode, int status, double latitude, double longitude);

class GpsdProvider : public engine::LocationProvider {
public:
    GpsdProvider(std::string host, int port);
    ~GpsdProvider() override;

    const char* name() const override { return "gpsd"; }
    // Connects once at once (true when gpsd answered) and keeps a reader running either way,
    // so a gpsd started later is picked up.
    bool Start() override;
    void Stop() override;

    bool connected() const { return connected_.load(); }
    int connections() const { return connections_.load(); }
    long fixesPosted() const { return posted_.load(); }
    const std::string& host() const { return host_; }
    int port() const { return port_; }

    // Seconds between reconnect attempts while gpsd does not answer.
    static constexpr double kRetrySeconds = 0.5;

private:
    struct Session;
    void run(Session* first);
    Session* connect();

    std::string host_;
    int port_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    std::atomic<int> connections_{0};
    std::atomic<long> posted_{0};
};

}  // namespace kits::location
