/*
 * Scalar helpers built on a few primitives: Clamp01 bounds blend factors, Repeat wraps a value
 * into a range, and DeltaAngle turns that wrap into the shortest turn, which the angle versions of
 * lerp, move and damp rely on. Nothing is stored here; the damping functions keep their state in
 * the velocity that the caller passes back in on the next call.
 */
#include "engine/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace Mathf {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. Descending ranges work too: a = 10, b = 0, v =
// 7.5 gives 0.25.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

// Rounding down rather than towards zero makes negatives wrap upwards: t = -30 with length 360
// gives 330. length must be positive.
float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference of -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // then becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result continues from current and is not wrapped: 355 towards 10 by at most 10 gives
    // 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Critically damped spring, integrated with the usual polynomial fit of exp(-x).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // The speed limit works by pulling the target closer: with maxSpeed 5 and smoothTime 0.5 the
    // spring sees at most 2.5 units of distance.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = deltaTime > 0 ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000. The tiny floor lets 0 equal
    // 0, which the strict comparison would otherwise reject.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
float Abs(float f) { return std::fabs(f); }
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
float Sqrt(float f) { return std::sqrt(f); }
float Sin(float rad) { return std::sin(rad); }
float Cos(float rad) { return std::cos(rad); }
float Atan2(float y, float x) { return std::atan2(y, x); }
float Floor(float f) { return std::floor(f); }
int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

}  // namespace Mathf
}  // namespace engine
