/*
 * Moves a Transform's position, scale or rotation between a start read from it and a given end.
 * Capture stores the start, and ResolveRelative and SwapStartEnd rework what it stored, so they
 * give sensible results only after it. SetAt then writes the blend for one eased fraction.
 * Rotations are kept both as Euler angles and as quaternions, and the two must change together; a
 * path is rebuilt whenever its way-points change.
 */
#include "engine/tween/value_tweens.h"

#include "engine/math/mathf.h"

#include <algorithm>

namespace engine {

Vector3 TransformVectorTween::read() const {
    switch (property_) {
        case TransformProperty::Position: return t_->position();
        case TransformProperty::LocalPosition: return t_->localPosition;
        case TransformProperty::LocalScale: return t_->localScale;
    }
    return {};
}

void TransformVectorTween::write(const Vector3& v) {
    Vector3 out = v;
    // The other two axes are read afresh on each write, so an x tween and a y tween can run on one
    // Transform together.
    if (axis_ >= 0) {
        out = read();
        out[axis_] = v[axis_];
    }
    switch (property_) {
        case TransformProperty::Position: t_->setPosition(out); break;
        case TransformProperty::LocalPosition: t_->localPosition = out; break;
        case TransformProperty::LocalScale: t_->localScale = out; break;
    }
}

void RotationTween::write(const Quaternion& q) {
    if (local_) t_->localRotation = q;
    else t_->setRotation(q);
}

void RotationTween::Capture() {
    startQ_ = read();
    startEuler_ = Quat::ToEuler(startQ_);
    endQ_ = Quat::Euler(endEuler_);
}

void RotationTween::ResolveRelative() {
    endEuler_ += startEuler_;
    endQ_ = Quat::Euler(endEuler_);
}

void RotationTween::SwapStartEnd() {
    std::swap(startEuler_, endEuler_);
    std::swap(startQ_, endQ_);
}

// The measure follows the route SetAt takes: 0 to 720 on y counts as 720 here, while the two
// quaternions describe the same orientation.
float RotationTween::Distance() const {
    if (mode_ == RotateMode::FastBeyond360) return glm::length(endEuler_ - startEuler_);
    return Quat::Angle(startQ_, endQ_);
}

void RotationTween::SetAt(float e) {
    // With y going from 0 to 720, e = 0.25 writes 180 and e = 0.5 writes 360.
    if (mode_ == RotateMode::FastBeyond360) {
        write(Quat::Euler(startEuler_ + (endEuler_ - startEuler_) * e));
    } else {
        // Unclamped, so overshooting eases swing past the end and back.
        write(glm::normalize(glm::slerp(startQ_, endQ_, e)));
    }
}

void LookAtTween::Capture() {
    startQ_ = read();
    startEuler_ = Quat::ToEuler(startQ_);
    Vector3 towards = point_ - t_->position();
    if (constraint_ == AxisConstraint::Y) towards.y = 0;
    // A point at the Transform's own position gives no direction, so the tween holds the start
    // rotation.
    if (glm::length(towards) <= 0) {
        endQ_ = startQ_;
        endEuler_ = startEuler_;
        return;
    }
    endEuler_ = Quat::ToEuler(Quat::LookRotation(towards));
    if (constraint_ == AxisConstraint::Y) {
        endEuler_.x = startEuler_.x;
        endEuler_.z = startEuler_.z;
    }
    endQ_ = Quat::Euler(endEuler_);
}

void PathTween::build() { path_ = WaypointPath(waypoints_, type_, resolution_); }

void PathTween::Capture() {
    waypoints_.insert(waypoints_.begin(), local_ ? t_->localPosition : t_->position());
    build();
}

void PathTween::ResolveRelative() {
    // Each way-point is an offset from the start, not from the one before it: start x 5 with
    // offsets 1 and 2 gives 6 and 7.
    for (size_t i = 1; i < waypoints_.size(); ++i) waypoints_[i] += waypoints_.front();
    build();
}

void PathTween::SwapStartEnd() {
    std::reverse(waypoints_.begin(), waypoints_.end());
    build();
}

void PathTween::place(float fraction) {
    Vector3 p = path_.PointAt(fraction);
    if (lookAhead_) {
        Vector3 ahead = path_.PointAt(std::min(1.0f, fraction + *lookAhead_));
        Vector3 towards = ahead - p;
        // At fraction 1 the point ahead is the end itself, so the last rotation stays.
        if (glm::length(towards) > 1e-6f) {
            Quaternion q = Quat::LookRotation(towards);
            if (local_) t_->localRotation = q;
            else t_->setRotation(q);
        }
    }
    if (local_) t_->localPosition = p;
    else t_->setPosition(p);
}

}  // namespace engine
