/*
 * Extracts six clip planes from a combined matrix and tests boxes and points against them,
 * stopping at the first plane that excludes the shape.
 */
#include "engine/render/frustum.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4& m) {
    // Rows of the matrix (glm is column major).
    Vector4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    Vector4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    Vector4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    Vector4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // Each clip limit becomes a plane: -w <= x is (r3 + r0) . p >= 0, and x <= w is (r3 - r0) . p
    // >= 0.
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : planes_) {
        float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const auto& p : planes_) {
        Vector3 n(p);
        // The box's half size along the normal: with reach 1, a centre 1.5 outside is rejected and
        // one 0.5 outside is kept.
        float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w < -reach) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& q) const {
    for (const auto& p : planes_)
        if (glm::dot(Vector3(p), q) + p.w < 0) return false;
    return true;
}

}  // namespace engine
