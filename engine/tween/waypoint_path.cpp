/*
 * Turns way-points into a path that is walked by distance rather than by curve parameter. The
 * constructor samples each segment and stores the running length at every chord end. PointAt looks
 * up the chord holding the wanted distance, converts it back to a segment and a local t, and
 * evaluates segmentPoint there.
 */
#include "engine/tween/waypoint_path.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

WaypointPath::WaypointPath(std::vector<Vector3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type), resolution_(std::max(1, resolution)) {
    // Fewer than two points leave the table empty, so length() is 0.
    if (points_.size() < 2) return;
    const int steps = type_ == PathType::Linear ? 1 : resolution_;
    const size_t segments = points_.size() - 1;
    cumulative_.reserve(segments * steps + 1);
    cumulative_.push_back(0);
    Vector3 prev = points_.front();
    float total = 0;
    for (size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= steps; ++k) {
            Vector3 p = segmentPoint(s, static_cast<float>(k) / steps);
            total += glm::length(p - prev);
            cumulative_.push_back(total);
            prev = p;
        }
    }
}

Vector3 WaypointPath::segmentPoint(size_t s, float t) const {
    const Vector3& p1 = points_[s];
    const Vector3& p2 = points_[s + 1];
    if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
    // An end segment lacks a neighbour, so one is mirrored: p1 = 0 and p2 = 2 give p0 = -2.
    const Vector3 p0 = s > 0 ? points_[s - 1] : p1 + (p1 - p2);
    const Vector3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 + (p2 - p1);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vector3 WaypointPath::PointAt(float fraction) const {
    if (points_.empty()) return {0, 0, 0};
    if (points_.size() == 1 || fraction <= 0) return points_.front();
    if (fraction >= 1) return points_.back();
    const float total = length();
    if (total <= 0) return points_.front();
    // Linear points at x 0, 1 and 4 store 0, 1, 4. Fraction 0.5 gives d = 2, chord 1, within 1/3,
    // and so x = 2.
    const float d = fraction * total;
    // First chord end at or beyond d; the chord before it contains d.
    auto it = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), d);
    if (it == cumulative_.end()) return points_.back();
    const size_t chord = static_cast<size_t>(it - cumulative_.begin()) - 1;
    const float chordLength = cumulative_[chord + 1] - cumulative_[chord];
    const float within = chordLength > 0 ? (d - cumulative_[chord]) / chordLength : 0;
    const int steps = type_ == PathType::Linear ? 1 : resolution_;
    // Every segment has the same number of chords: with 10 steps, chord 23 lies in segment 2 and t
    // starts at 0.3.
    const size_t segment = chord / steps;
    const float t = (static_cast<float>(chord % steps) + within) / steps;
    return segmentPoint(segment, t);
}

}  // namespace engine
