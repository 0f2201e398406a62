#pragma once
// A path through way-points, straight or a Catmull-Rom curve, walked at constant speed: each
// segment is measured in `resolution` chords, and a fraction of the path is a fraction of that
// length. The curve passes through every point; its ends continue straight (mirrored controls).
#include "engine/math/types.h"

#include <vector>

namespace engine {

enum class PathType { Linear, CatmullRom };

class WaypointPath {
public:
    WaypointPath() = default;
    WaypointPath(std::vector<Vector3> points, PathType type, int resolution);

    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    const std::vector<Vector3>& points() const { return points_; }
    // `fraction` is clamped to [0, 1]; 0 and 1 give the first and last point exactly.
    Vector3 PointAt(float fraction) const;

private:
    Vector3 segmentPoint(size_t segment, float t) const;

    std::vector<Vector3> points_;
    PathType type_ = PathType::CatmullRom;
    int resolution_ = 10;
    std::vector<float> cumulative_;  // path length at each chord end, from 0
};

}  // namespace engine
