/*
 * Vector and quaternion maths, plus the damping overloads that take their time step from the
 * engine clock. Vec3::Normalized is the base for much of it: it returns an exact zero vector for
 * tiny input, and the rotation builders compare against that zero to fall back to the identity or
 * another axis. Quaternion angles are in degrees at the interface and radians inside.
 */
#include "engine/math/mathf.h"
#include "engine/time/time.h"

#include <cmath>

namespace engine {

// An infinite speed limit makes the clamp on the distance a no-op. Call this once per frame, since
// it advances by the whole frame's delta time.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Infinity, Time::deltaTime());
}
float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime) {
    return SmoothDampAngle(current, target, velocity, smoothTime, Infinity, Time::deltaTime());
}

namespace Vec3 {
float Magnitude(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3{0, 0, 0};
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float dist = Magnitude(d);
    // The zero test matters when maxDistanceDelta is negative: equal points would otherwise pass
    // the first test and divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    // Same spring as the scalar one, with the speed limit on the vector's length.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the length of the whole offset keeps the direction of travel, which clamping each
    // component would bend.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = clampedTarget + (change + temp) * decay;
    // A positive dot product means the result lies beyond the target as seen from current: going
    // from 0 to 10 and landing on 10.2 gives 10 * 0.2 = 2, so the step snaps to the target.
    if (Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Vector3{0, 0, 0};
    }
    return result;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float m = Magnitude(v);
    return m > maxLength && m > 0 ? v / m * maxLength : v;
}
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(Dot(from, from) * Dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; the
    // clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // The cross product gives the turn its sign: from +x to +y about +z is 90, and about -z it is
    // -90.
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = Dot(n, n);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means the normal need not be unit: v = (1, 2, 3) with n = (0,
    // 2, 0) gives (1, 0, 3).
    return v - n * (Dot(v, n) / sq);
}
}  // namespace Vec3

namespace Quat {
Quaternion Identity() { return Quaternion{1, 0, 0, 0}; }

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Vec3::Normalized(axis);
    if (n == Vector3{0, 0, 0}) return Identity();
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // The rightmost factor acts first, so this order is the rotation itself. ToEuler reads its
    // matrix cells on the same assumption; change both together.
    return AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) * AngleAxis(z, {0, 0, 1});
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

namespace {
float wrap360(float deg) {
    float r = Mathf::Repeat(deg, 360.0f);
    // Repeat can return 360 itself when a tiny negative angle is lost in rounding, so that case is
    // folded to 0.
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

Vector3 ToEuler(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int r, int c) { return m[c][r]; };
    // For the y-x-z order used by Euler, this cell holds minus the sine of the x angle. A pitch of
    // -30 therefore comes back as 330 after wrapping.
    float sx = Mathf::Clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down, y and z turn about the same line and cannot be told apart,
        // so the whole turn goes to y and z stays 0.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    return {wrap360(x * Mathf::Rad2Deg), wrap360(y * Mathf::Rad2Deg), wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Vec3::Normalized(forward);
    if (z == Vector3{0, 0, 0}) return Identity();
    Vector3 x = Vec3::Normalized(Vec3::Cross(up, z));
    if (x == Vector3{0, 0, 0}) {
        // Looking along `up`: pick any right vector.
        x = Vec3::Normalized(Vec3::Cross(std::fabs(z.y) < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0}, z));
    }
    // Recomputed from the other two axes so that the three are perpendicular; the given up vector
    // is only a hint.
    Vector3 y = Vec3::Cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    float d = Vec3::Dot(a, b);
    if (d > 0.999999f) return Identity();
    if (d < -0.999999f) {
        // Opposite vectors have no single turning axis and the formula below would collapse to
        // zero. Any perpendicular axis will do; the second choice covers a lying along x.
        Vector3 axis = Vec3::Cross({1, 0, 0}, a);
        if (Vec3::Magnitude(axis) < 1e-6f) axis = Vec3::Cross({0, 1, 0}, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vec3::Cross(a, b);
    // The scalar part 1 + cos and a vector part of length sin normalise to a quaternion of half
    // the angle, with no trigonometric call.
    return glm::normalize(Quaternion{1.0f + d, c.x, c.y, c.z});
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Mathf::Clamp01(t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b when the dot product is negative blends along the
    // shorter way.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + bb * t);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fmin(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Angles below roughly
    // 0.16 degrees become exactly 0, which RotateTowards tests before dividing.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace engine
