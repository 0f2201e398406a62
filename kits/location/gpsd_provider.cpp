#include "kits/location/gpsd_provider.h"

#include "engine/log/log.h"

#include <gps.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace kits::location {

bool CountsAsFix(int mode, int status, double latitude, double longitude) {
    if (mode != MODE_2D && mode != MODE_3D) return false;
    if (status == STATUS_NO_FIX || status == STATUS_TIME || status == STATUS_SIM) return false;
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
           longitude >= -180 && longitude <= 180;
}

// What the reader thread owns together with the provider; it outlives the provider when the
// reader is left behind.
struct GpsdProvider::Shared {
    std::string host;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
    std::atomic<int> connections{0};
    std::atomic<long> posted{0};
    std::mutex mutex;
    std::condition_variable changed;
    bool firstTried = false;
    bool finished = false;
};

namespace {
using Shared = GpsdProvider::Shared;

struct Session {
    gps_data_t data{};
    bool open = false;
    ~Session() {
        if (open) {
            gps_stream(&data, WATCH_DISABLE, nullptr);
            gps_close(&data);
        }
    }
};

std::unique_ptr<Session> connect(Shared& s) {
    auto session = std::make_unique<Session>();
    const std::string port = std::to_string(s.port);
    if (gps_open(s.host.c_str(), port.c_str(), &session->data) != 0) return nullptr;
    session->open = true;
    if (gps_stream(&session->data, WATCH_ENABLE | WATCH_JSON, nullptr) != 0) return nullptr;
    s.connected = true;
    if (s.connections++ == 0) engine::Log::Statusf("Location: gpsd at {}:{}", s.host, s.port);
    else engine::Log::Statusf("Location: gpsd at {}:{} answers again", s.host, s.port);
    return session;
}

void post(Shared& s, const gps_fix_t& f) {
    engine::LocationFix fix;
    fix.latitude = f.latitude;
    fix.longitude = f.longitude;
    fix.accuracy = std::isfinite(f.eph) ? static_cast<float>(f.eph)
                   : std::isfinite(f.epx) && std::isfinite(f.epy) ? static_cast<float>(std::max(f.epx, f.epy))
                                                                  : 5.0f;
    fix.time = static_cast<int64_t>(f.time.tv_sec);
    if (std::isfinite(f.speed)) fix.speed = static_cast<float>(f.speed);
    // No compass on a desktop: while moving, the track is the heading.
    if (std::isfinite(f.track) && std::isfinite(f.speed) && f.speed > 0.5) fix.heading = static_cast<float>(f.track);
    engine::LocationService::Post(fix);
    ++s.posted;
}

void run(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    std::unique_ptr<Session> session = connect(s);
    {
        std::lock_guard lock(s.mutex);
        s.firstTried = true;
    }
    s.changed.notify_all();
    if (!session) engine::Log::Statusf("Location: no gpsd at {}:{}; trying again in the background", s.host, s.port);
    constexpr int kWaitMicros = 100000;  // how long a wait may hold Stop up
    char message[8192];
    while (!s.stop) {
        if (!session) {
            for (double waited = 0; waited < GpsdProvider::kRetrySeconds && !s.stop; waited += 0.05)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!s.stop) session = connect(s);
            continue;
        }
        errno = 0;
        if (!gps_waiting(&session->data, kWaitMicros) && (errno == 0 || errno == EINTR)) continue;
        // Readable, or a failed wait: a read tells data from a lost connection.
        const int got = gps_read(&session->data, message, sizeof message - 1);
        if (got < 0) {
            engine::Log::Statusf("Location: gpsd at {}:{} went away", s.host, s.port);
            session.reset();
            s.connected = false;
            continue;
        }
        if (got == 0) continue;
        message[std::min(got, static_cast<int>(sizeof message) - 1)] = 0;
        // The data block keeps fields of earlier reports; only a TPV report is a new position.
        if (!std::strstr(message, "\"class\":\"TPV\"")) continue;
        const gps_fix_t& f = session->data.fix;
        // gpsd leaves "status" out of a report for a plain fix, and libgps reads a missing one
        // as 0 (unknown).
        const int status = std::strstr(message, "\"status\":") ? f.status : STATUS_FIX;
        if (CountsAsFix(f.mode, status, f.latitude, f.longitude)) post(s, f);
    }
    session.reset();
    s.connected = false;
    {
        std::lock_guard lock(s.mutex);
        s.finished = true;
    }
    s.changed.notify_all();
}
}  // namespace

GpsdProvider::GpsdProvider(std::string host, int port) : host_(std::move(host)), port_(port) {}

GpsdProvider::~GpsdProvider() { Stop(); }

bool GpsdProvider::Start() {
    if (thread_.joinable()) return connected();
    shared_ = std::make_shared<Shared>();
    shared_->host = host_;
    shared_->port = port_;
    thread_ = std::thread(run, shared_);
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, std::chrono::duration<double>(kFirstAnswerSeconds),
                              [&] { return shared_->firstTried; });
    return shared_->connected;
}

void GpsdProvider::Stop() {
    if (!thread_.joinable()) return;
    shared_->stop = true;
    bool finished;
    {
        std::unique_lock lock(shared_->mutex);
        finished = shared_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return shared_->finished; });
    }
    if (finished) {
        thread_.join();
    } else {
        engine::Log::Warningf("Location: gpsd at {}:{} is slow to answer; not waiting for it", host_, port_);
        thread_.detach();
    }
}

bool GpsdProvider::connected() const { return shared_ && shared_->connected; }
int GpsdProvider::connections() const { return shared_ ? shared_->connections.load() : 0; }
long GpsdProvider::fixesPosted() const { return shared_ ? shared_->posted.load() : 0; }

}  // namespace kits::location
