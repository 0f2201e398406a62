/*
 * Judges each fix by whether the distance to it could be covered in the time passed. Offer tests
 * it against the last taken fix, then against the held one, and a fix that passes either becomes
 * the new taken one.
 */
#include "kits/location/jump_guard.h"

#include "kits/mapkit/features/geo.h"

#include <algorithm>

namespace kits::location {
namespace {
double metresBetween(const engine::LocationFix& a, const engine::LocationFix& b) {
    return mapkit::GroundDistance({a.latitude, a.longitude}, {b.latitude, b.longitude});
}
}  // namespace

bool JumpGuard::Reachable(const engine::LocationFix& from, double fromTime, const engine::LocationFix& to, double toTime) {
    // After 2 s the reach is 1000 + 300 * 2 = 1600 m; a clock running backwards leaves 1000 m.
    return metresBetween(from, to) <= kSlack + kTopSpeed * std::max(0.0, toTime - fromTime);
}

JumpGuard::Verdict JumpGuard::Offer(const engine::LocationFix& fix, double now) {
    Verdict v;
    if (!taken_) {
        taken_ = Seen{fix, now};
        return v;
    }
    v.metres = metresBetween(taken_->fix, fix);
    v.seconds = std::max(0.0, now - taken_->at);
    if (Reachable(taken_->fix, taken_->at, fix, now)) {
        v.droppedHeld = held_.has_value();
    } else if (held_ && Reachable(held_->fix, held_->at, fix, now)) {
        v.confirmed = true;
    } else {
        // A jump, or a second one that agrees with neither: wait for a report that agrees.
        held_ = Seen{fix, now};
        // taken_ keeps its old time, so its reach goes on growing while fixes are held.
        v.take = false;
        return v;
    }
    held_.reset();
    taken_ = Seen{fix, now};
    return v;
}

}  // namespace kits::location
