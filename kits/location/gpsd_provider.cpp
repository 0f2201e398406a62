/*
 * Keeps a reader thread connected to gpsd and posts the fixes it accepts to the engine's location
 * service. run connects, follows the connection until it is lost, waits and tries again; follow
 * passes each parsed line to take, which filters fixes through the jump guard. tried_ and stopped_
 * change under mutex_ so that AwaitFirstTry can wait on them, and wake_ must exist before the
 * thread starts and outlive it.
 */
#include "kits/location/gpsd_provider.h"

#include "engine/log/log.h"

#include <fmt/format.h>
#include <chrono>

namespace kits::location {
namespace {
// A steady clock, so setting the system time cannot distort the interval the jump guard judges a
// distance by.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

GpsdProvider::GpsdProvider(std::string host, int port) : host_(std::move(host)), port_(port) {}

GpsdProvider::~GpsdProvider() { Stop(); }

void GpsdProvider::Launch() {
    if (thread_.joinable() || stopped_) return;
    wake_ = std::make_unique<Wakeup>();
    {
        std::lock_guard lock(mutex_);
        tried_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

bool GpsdProvider::AwaitFirstTry(double seconds) {
    Launch();
    std::unique_lock lock(mutex_);
    // The condition also covers a first try that ended before this wait began; connected() then
    // tells success from a failure or a timeout.
    firstTried_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return tried_ || stopped_; });
    return connected();
}

bool GpsdProvider::Start() { return AwaitFirstTry(kFirstAnswerSeconds); }

void GpsdProvider::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    firstTried_.notify_all();
    if (!thread_.joinable()) return;
    wake_->Ring();
    thread_.join();
    // Only after the join, since run uses the wake-up until it returns.
    wake_.reset();
}

void GpsdProvider::run() {
    bool first = true;
    while (!wake_->rung()) {
        auto connection = GpsdConnection::Open(host_, port_, *wake_);
        if (connection) {
            connected_ = true;
            if (connections_++ == 0) engine::Log::Statusf("Location: gpsd at {}:{}", host_, port_);
            else engine::Log::Statusf("Location: gpsd at {}:{} answers again", host_, port_);
        } else if (first && !wake_->rung()) {
            engine::Log::Statusf("Location: no gpsd at {}:{} ({}); trying again in the background", host_, port_,
                               connection.message());
        }
        if (first) {
            first = false;
            {
                std::lock_guard lock(mutex_);
                // Set after connected_, so a caller released by it sees how this try ended.
                tried_ = true;
            }
            firstTried_.notify_all();
        }
        if (connection) {
            follow(**connection);
            connected_ = false;
            // A stop also ends follow, and must not be logged as gpsd going away.
            if (wake_->rung()) break;
            engine::Log::Statusf("Location: gpsd at {}:{} went away", host_, port_);
        }
        // A stop rings through the wait before the next try.
        wake_->Wait(static_cast<int>(kRetrySeconds * 1000));
    }
}

void GpsdProvider::follow(GpsdConnection& connection) {
    std::string line;
    while (connection.NextLine(line, *wake_) == GpsdConnection::Read::Line) take(ReadGpsdReport(line), steadySeconds());
    if (const long n = connection.overlong(); n > 0)
        engine::Log::Warningf("Location: gpsd at {}:{} sent {} longer than {} bytes; skipped", host_, port_,
                              n == 1 ? std::string("a line") : fmt::format("{} lines", n), GpsdConnection::kMaxLine);
}

void GpsdProvider::take(const GpsdReport& report, double now) {
    if (report.kind == GpsdReport::Kind::Refused) {
        // The count goes up before the text is built: for the fifth report the test sees 4 and the
        // text sees 5, so that line carries the note about further ones.
        if (refused_++ < kLoggedPerKind)
            engine::Log::Warningf("Location: gpsd at {}:{} sent a report the game cannot use ({}); skipped it{}", host_,
                                  port_, report.why, refused_ == kLoggedPerKind ? " (further ones are only counted)" : "");
        return;
    }
    if (report.kind != GpsdReport::Kind::Fix) return;
    const JumpGuard::Verdict v = guard_.Offer(report.fix, now);
    if (!v.take) {
        if (held_++ < kLoggedPerKind)
            engine::Log::Warningf("Location: gpsd puts the position {:.0f} km from the last fix {:.1f} s after it; "
                                  "held until the next report agrees", v.metres / 1000, v.seconds);
        return;
    }
    // held_ already includes this jump, so the confirmation is logged only if the hold was.
    if (v.confirmed && held_ <= kLoggedPerKind)
        engine::Log::Infof("Location: the next report agrees; the position moves {:.0f} km", v.metres / 1000);
    engine::LocationService::Post(report.fix);
    ++posted_;
}

}  // namespace kits::location
