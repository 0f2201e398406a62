#pragma once
// The six planes of a view volume, from a projection × view matrix with OpenGL depth (-w..w).
#include "engine/math/bounds.h"
#include "engine/math/types.h"

#include <array>

namespace engine {

class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection);
    // True when any part of the box may be inside (conservative near the corners).
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vector3& p) const;

private:
    std::array<Vector4, 6> planes_;  // xyz: inward normal, w: offset
};

}  // namespace engine
