#pragma once
// The kinds of tween: a value behind a getter and setter, a vector property of a Transform
// (whole or one axis), a rotation, and a move along a way-point path. Internal to the library.
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/waypoint_path.h"

#include <functional>
#include <glm/geometric.hpp>
#include <optional>
#include <utility>

namespace engine {

inline float lerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 lerpValue(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Color lerpValue(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
inline float distanceOf(float a, float b) { return b > a ? b - a : a - b; }
inline float distanceOf(const Vector3& a, const Vector3& b) { return glm::length(b - a); }
inline float distanceOf(const Color& a, const Color& b) {
    return glm::length(Vector4{b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a});
}
inline Color addValue(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
template <typename T>
T addValue(const T& a, const T& b) { return a + b; }

template <typename T>
class GetSetTween final : public TweenCore {
public:
    GetSetTween(std::function<T()> getter, std::function<void(T)> setter, T end)
        : get_(std::move(getter)), set_(std::move(setter)), end_(end) {}

protected:
    void Capture() override { start_ = get_(); }
    void ResolveRelative() override { end_ = addValue(start_, end_); }
    void SwapStartEnd() override { std::swap(start_, end_); }
    float Distance() const override { return distanceOf(start_, end_); }
    void SetAt(float e) override { set_(lerpValue(start_, end_, e)); }
    void SetStart() override { set_(start_); }
    void SetEnd() override { set_(end_); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{}, end_{};
};

enum class TransformProperty { Position, LocalPosition, LocalScale };

class TransformVectorTween final : public TweenCore {
public:
    // `axis` 0, 1 or 2 tweens that component only and leaves the others as they are each step.
    TransformVectorTween(Transform* t, TransformProperty property, Vector3 end, int axis = -1)
        : t_(t), property_(property), axis_(axis), end_(end) {}

protected:
    void Capture() override { start_ = read(); }
    void ResolveRelative() override { end_ += start_; }
    void SwapStartEnd() override { std::swap(start_, end_); }
    float Distance() const override {
        return axis_ < 0 ? distanceOf(start_, end_) : distanceOf(start_[axis_], end_[axis_]);
    }
    void SetAt(float e) override { write(start_ + (end_ - start_) * e); }
    void SetStart() override { write(start_); }
    void SetEnd() override { write(end_); }

private:
    Vector3 read() const;
    void write(const Vector3& v);

    Transform* t_;
    TransformProperty property_;
    int axis_;
    Vector3 start_{}, end_{};
};

enum class RotateMode {
    Fast,           // the shortest way to the end orientation
    FastBeyond360,  // the euler angles move by their full difference, so 720 on y is two turns
};

class RotationTween : public TweenCore {
public:
    RotationTween(Transform* t, bool local, Vector3 endEuler, RotateMode mode)
        : t_(t), local_(local), mode_(mode), endEuler_(endEuler) {}

protected:
    void Capture() override;
    void ResolveRelative() override;
    void SwapStartEnd() override;
    float Distance() const override;
    void SetAt(float e) override;
    void SetStart() override { write(startQ_); }
    void SetEnd() override { write(endQ_); }

    Quaternion read() const { return local_ ? t_->localRotation : t_->rotation(); }
    void write(const Quaternion& q);

    Transform* t_;
    bool local_;
    RotateMode mode_;
    Vector3 startEuler_{}, endEuler_{};
    Quaternion startQ_{1, 0, 0, 0}, endQ_{1, 0, 0, 0};
};

enum class AxisConstraint {
    None,
    Y,  // turn about the vertical axis only
};

// Turns to face a point, the shortest way; the end orientation is fixed when the tween starts.
class LookAtTween final : public RotationTween {
public:
    LookAtTween(Transform* t, Vector3 point, AxisConstraint constraint)
        : RotationTween(t, false, {}, RotateMode::Fast), point_(point), constraint_(constraint) {}

protected:
    void Capture() override;
    void ResolveRelative() override {}

private:
    Vector3 point_;
    AxisConstraint constraint_;
};

class PathTween final : public TweenCore {
public:
    PathTween(Transform* t, bool local, std::vector<Vector3> waypoints, PathType type, int resolution,
              std::optional<float> lookAhead)
        : t_(t), local_(local), waypoints_(std::move(waypoints)), type_(type), resolution_(resolution),
          lookAhead_(lookAhead) {}

protected:
    void Capture() override;
    void ResolveRelative() override;
    void SwapStartEnd() override;
    float Distance() const override { return path_.length(); }
    void SetAt(float e) override { place(e); }
    void SetStart() override { place(0); }
    void SetEnd() override { place(1); }

private:
    void place(float fraction);
    void build();

    Transform* t_;
    bool local_;
    std::vector<Vector3> waypoints_;  // the start position comes first once captured
    PathType type_;
    int resolution_;
    std::optional<float> lookAhead_;
    WaypointPath path_;
};

}  // namespace engine
