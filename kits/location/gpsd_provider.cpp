#include "kits/location/gpsd_provider.h"

#include "engine/log/log.h"

#include <gps.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace kits::location {

bool CountsAsFix(int mode, int status, double latitude, double longitude) {
    if (mode != MODE_2D && mode != MODE_3D) return false;
    if (status == STATUS_NO_FIX || status == STATUS_TIME || status == STATUS_SIM) return false;
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
           longitude >= -180 && longitude <= 180;
}

struct GpsdProvider::Session {
    gps_data_t data{};
    bool open = false;
    ~Session() {
        if (open) {
            gps_stream(&data, WATCH_DISABLE, nullptr);
            gps_close(&data);
        }
    }
};

GpsdProvider::GpsdProvider(std::string host, int port) : host_(std::move(host)), port_(port) {}

GpsdProvider::~GpsdProvider() { Stop(); }

GpsdProvider::Session* GpsdProvider::connect() {
    auto s = std::make_unique<Session>();
    const std::string port = std::to_string(port_);
    if (gps_open(host_.c_str(), port.c_str(), &s->data) != 0) return nullptr;
    s->open = true;
    if (gps_stream(&s->data, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) return nullptr;
    connected_ = true;
    if (connections_++ == 0) engine::Log::Infof("Location: gpsd at {}:{}", host_, port_);
    else engine::Log::Infof("Location: gpsd at {}:{} answers again", host_, port_);
    return s.release();
}

bool GpsdProvider::Start() {
    if (thread_.joinable()) return connected_;
    stop_ = false;
    Session* first = connect();
    if (!first) engine::Log::Infof("Location: no gpsd at {}:{}; trying again in the background", host_, port_);
    thread_ = std::thread([this, first] { run(first); });
    return first != nullptr;
}

void GpsdProvider::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    connected_ = false;
}

void GpsdProvider::run(Session* first) {
    std::unique_ptr<Session> session(first);
    constexpr int kWaitMicros = 100000;  // how long a wait may delay Stop
    char message[8192];
    while (!stop_) {
        if (!session) {
            for (double waited = 0; waited < kRetrySeconds && !stop_; waited += 0.05)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (stop_) break;
            session.reset(connect());
            continue;
        }
        errno = 0;
        if (!gps_waiting(&session->data, kWaitMicros)) {
            if (errno == 0 || errno == EINTR) continue;  // timed out
            // A failed wait cannot wait again: treat it as a lost connection.
        }
        int got = gps_read(&session->data, message, sizeof message - 1);
        if (got < 0) {
            engine::Log::Infof("Location: gpsd at {}:{} went away", host_, port_);
            session.reset();
            connected_ = false;
            continue;
        }
        if (got == 0) continue;
        message[got < static_cast<int>(sizeof message) ? got : static_cast<int>(sizeof message) - 1] = 0;
        // The data block keeps fields of earlier reports; only a TPV report is a new position.
        if (!std::strstr(message, "\"class\":\"TPV\"")) continue;
        const gps_fix_t& f = session->data.fix;
        // gpsd leaves "status" out of a report for a plain fix, and libgps reads a missing one
        // as 0 (unknown).
        const int status = std::strstr(message, "\"status\":") ? f.status : STATUS_FIX;
        if (!CountsAsFix(f.mode, status, f.latitude, f.longitude)) continue;
        engine::LocationFix fix;
        fix.latitude = f.latitude;
        fix.longitude = f.longitude;
        fix.accuracy = std::isfinite(f.eph) ? static_cast<float>(f.eph)
                       : std::isfinite(f.epx) && std::isfinite(f.epy) ? static_cast<float>(std::max(f.epx, f.epy))
                                                                      : 5.0f;
        fix.time = static_cast<int64_t>(f.time.tv_sec);
        if (std::isfinite(f.speed)) fix.speed = static_cast<float>(f.speed);
        if (std::isfinite(f.track) && std::isfinite(f.speed) && f.speed > 0.5) fix.heading = static_cast<float>(f.track);
        engine::LocationService::Post(fix);
        ++posted_;
    }
}

}  // namespace kits::location
