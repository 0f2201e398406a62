#pragma once
// Scalar, vector and rotation helpers with the usual game-engine meaning. Angles in degrees.
#include "engine/math/types.h"

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;  // smallest normal float
inline constexpr float Infinity = __builtin_inff();

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);           // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
// Critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed, float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);             // t wrapped to [0, length)
float PingPong(float t, float length);           // 0 → length → 0 …
bool Approximately(float a, float b);
float Sign(float f);                              // 1 for f >= 0, else -1
float Abs(float f);
float Min(float a, float b);
float Max(float a, float b);
float Sqrt(float f);
float Sin(float rad);
float Cos(float rad);
float Atan2(float y, float x);
float Floor(float f);
int FloorToInt(float f);
int RoundToInt(float f);                          // halves to even, as the classic engine does
int CeilToInt(float f);
}  // namespace Mathf

namespace Vec3 {
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);            // zero for tiny vectors
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0..180
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Cross(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
}  // namespace Vec3

namespace Quat {
Quaternion Identity();
// Rotates z degrees about z, then x about x, then y about y (the classic engine's order).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
Vector3 ToEuler(const Quaternion& q);             // each angle in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3{0, 1, 0});
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion Inverse(const Quaternion& q);
}  // namespace Quat

}  // namespace engine
