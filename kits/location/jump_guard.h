#pragma once
// Holds back a fix that no traveller could have reached from the last one taken: hundreds of
// kilometres in a second come from a corrupt sentence that still has a valid checksum, not from
// the player. The held fix is taken when the next report agrees with it (the receiver really
// is there now); a next report that agrees with the last taken fix drops it. The first fix is
// always taken: there is nothing to compare it with.
#include "engine/location/location.h"

#include <optional>

namespace kits::location {

class JumpGuard {
public:
    // Faster than any airliner over the ground, so a player on a plane is followed.
    static constexpr double kTopSpeed = 300;  // metres per second
    // What a receiver wanders by while it settles, whatever the time between two reports.
    static constexpr double kSlack = 1000;  // metres

    struct Verdict {
        bool take = true;
        bool droppedHeld = false;  // a held fix was given up: this one agrees with the last taken
        bool confirmed = false;    // this one agrees with the held fix: the jump was real
        double metres = 0;         // from the last taken fix
        double seconds = 0;        // since the last taken fix
    };
    // `now`: seconds on a steady clock when the report arrived.
    Verdict Offer(const engine::LocationFix& fix, double now);
    bool holding() const { return held_.has_value(); }

    static bool Reachable(const engine::LocationFix& from, double fromTime, const engine::LocationFix& to, double toTime);

private:
    struct Seen {
        engine::LocationFix fix;
        double at = 0;
    };
    std::optional<Seen> taken_;
    std::optional<Seen> held_;
};

}  // namespace kits::location
