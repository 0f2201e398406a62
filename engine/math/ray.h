#pragma once
// A half-line from `origin` along the unit vector `direction` (camera picking, ray casts).
#include "engine/math/types.h"

#include <glm/geometric.hpp>

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(glm::normalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
