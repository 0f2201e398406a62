#pragma once
// A half-line: origin and unit direction (normalised on construction, as ray casts expect).
#include "engine/math/types.h"

#include <glm/geometric.hpp>

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(normalizedOrZero(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

private:
    static Vector3 normalizedOrZero(const Vector3& d) {
        const float len = glm::length(d);
        return len > 1e-12f ? d / len : Vector3{0, 0, 0};
    }
};

}  // namespace engine
