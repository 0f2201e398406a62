#pragma once
// Device fixes from a gpsd daemon through libgps. A reader thread waits on the socket with a
// short time-out (so Stop returns promptly), turns each TPV report that counts as a position
// into a fix and posts it to the main thread; it reconnects when gpsd goes away and comes back.
#include "engine/location/location.h"

#include <atomic>
#include <memory>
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
    // Starts the reader and waits up to kFirstAnswerSeconds for gpsd to answer (true when it
    // did). The reader keeps trying either way, so a gpsd started later is picked up.
    bool Start() override;
    // Returns within about a tenth of a second; a reader stuck connecting to a silent remote
    // host is left to finish on its own (it touches nothing of this object).
    void Stop() override;

    bool connected() const;
    int connections() const;
    long fixesPosted() const;
    const std::string& host() const { return host_; }
    int port() const { return port_; }

    static constexpr double kRetrySeconds = 0.5;
    static constexpr double kFirstAnswerSeconds = 1.0;

    struct Shared;

private:
    std::string host_;
    int port_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace kits::location
