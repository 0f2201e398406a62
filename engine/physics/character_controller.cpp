/*
 * Moves an upright capsule by sweeping it through the physics world and sliding along what it
 * meets. Move works on a trial position, may throw away a climb and walk again from the start, and
 * only then writes the transform, the contact flags and the velocity. SimpleMove adds its own
 * falling speed on top and goes through Move.
 */
#include "engine/physics/character_controller.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;
}  // namespace

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

void CharacterController::VisitFields(FieldVisitor& v) const {
    Collider::VisitFields(v);
    v.Keep(radius);
    v.Keep(height);
    v.Keep(slopeLimit);
    v.Keep(stepOffset);
    v.Keep(skinWidth);
    v.Keep(minMoveDistance);
    v.Keep(excludeLayers);
}

// Collide and slide in three legs: up (the motion's rise plus the step height), across (sliding
// along walls, climbing walkable slopes), then down (the step height back plus the motion's fall).
int CharacterController::Move(const Vector3& motion) {
    const float dt = Time::deltaTime();
    Transform* t = transform();
    physics::World* w = physics::World::current();
    // Without a world or a registration there is nothing to collide with, so the motion is applied
    // whole.
    if (!w || !registered()) {
        t->setPosition(t->position() + motion);
        flags_ = CollisionFlags::None;
        velocity_ = dt > 0 ? motion / dt : Vector3{0};
        return flags_;
    }
    // A motion this short is dropped, not saved up, and the flags and velocity of the last move
    // stand.
    if (glm::length(motion) < minMoveDistance) return flags_;
    w->PlaceController(this);
    const Vector3 start = w->ControllerCentre(this);
    Vector3 pos = start;
    // Compared with the y of a surface normal: a limit of 45 degrees gives about 0.707, so a
    // normal with y = 0.8 can be walked on.
    const float walkable = std::cos(slopeLimit * Mathf::Deg2Rad);

    auto advance = [&](const Vector3& delta) {
        physics::SweepHit h;
        const float len = glm::length(delta);
        if (len < kTiny) return h;
        h = w->SweepController(this, pos, pos + delta);
        if (!h.hit) {
            pos += delta;
            return h;
        }
        // Stops a skin's width short of the contact and never moves backwards. The fraction is
        // rewritten to the part really travelled: a hit at 0.5 of length 1 with a skin of 0.08
        // gives 0.42, leaving 0.58 to slide.
        const float travel = std::max(0.0f, h.fraction * len - skinWidth);
        pos += delta / len * travel;
        h.fraction = travel / len;
        return h;
    };

    const Vector3 across{motion.x, 0, motion.z};
    const bool walking = glm::length(across) > kTiny;

    auto legs = [&](float stepUp, Vector3& landing) {
        int flags = CollisionFlags::None;
        landing = Vector3{0};
        const float rise = std::max(motion.y, 0.0f) + stepUp;
        float risen = 0;
        if (rise > 0) {
            const Vector3 before = pos;
            // A ceiling met only by the step's extra lift is not reported, since the caller asked
            // for no rise.
            if (advance({0, rise, 0}).hit && motion.y > 0) flags |= CollisionFlags::Above;
            risen = pos.y - before.y;
        }
        Vector3 remaining = across;
        for (int i = 0; i < kSlideIterations && glm::length(remaining) > kTiny; ++i) {
            physics::SweepHit h = advance(remaining);
            if (!h.hit) break;
            remaining *= 1 - h.fraction;
            Vector3 n = h.normal;
            if (n.y < walkable) {
                // Too steep to climb: it acts as an upright wall.
                flags |= n.y < -walkable ? CollisionFlags::Above : CollisionFlags::Sides;
                // Flattening the normal keeps a steep slope from turning sideways motion into a
                // climb.
                n.y = 0;
                const float len = glm::length(n);
                if (len < kTiny) break;
                n /= len;
            }
            // Removes the part heading into the surface. On a walkable normal (-0.6, 0.8, 0), a
            // motion of (1, 0, 0) becomes (0.64, 0.48, 0) and climbs.
            remaining -= n * glm::dot(remaining, n);
        }
        // Uses the height really gained, as a ceiling may cut the rise short. A full step of 0.3
        // with a motion of -0.1 falls 0.4; a plain jump falls 0 and so reports no ground.
        const float fall = std::max(risen - motion.y, 0.0f);
        if (fall > 0) {
            physics::SweepHit h = advance({0, -fall, 0});
            if (h.hit && h.normal.y > 0) {
                flags |= CollisionFlags::Below;
                landing = h.normal;
            }
        }
        return flags;
    };

    const float stepUp = walking && isGrounded() ? std::max(stepOffset, 0.0f) : 0.0f;
    Vector3 landing;
    int flags = legs(stepUp, landing);
    if (stepUp > 0 && pos.y > start.y + kTiny) {
        // A step that met a wall, or that put it on a steep surface rather than on the edge of a
        // flat one, only climbed what it must not: walk again without it.
        bool undo = (flags & CollisionFlags::Sides) != 0;
        if (!undo && (flags & CollisionFlags::Below) && landing.y < walkable) {
            // Resting on an edge: where the round bottom touches, and what surface lies there.
            const Vector3 scale = glm::abs(transform()->lossyScale());
            const float r = radius * std::max(scale.x, scale.z);
            const float halfCylinder = std::max(height * scale.y * 0.5f - r, 0.0f);
            const Vector3 touch = pos - Vector3{0, halfCylinder, 0} - landing * r;
            const float startFeet = start.y - halfCylinder - r;
            Vector3 inward{-landing.x, 0, -landing.z};
            if (glm::length(inward) > kTiny) inward = glm::normalize(inward) * (2 * skinWidth);
            // The ray starts a little past the edge, against the landing normal's horizontal part,
            // to test the surface on top and not the rounded contact.
            const Vector3 probe = touch + inward + Vector3{0, stepOffset, 0};
            physics::SweepHit below = w->RaySolid(this, probe, probe - Vector3{0, 2 * stepOffset, 0});
            undo = touch.y > startFeet + stepOffset + skinWidth || !below.hit || below.normal.y < walkable;
        }
        if (undo) {
            // The second run must begin at the start again, because legs moves pos; it also
            // replaces the flags and landing.
            pos = start;
            flags = legs(0, landing);
        }
    }

    // pos follows the capsule's centre, which can lie off the transform's position, so only the
    // difference is applied.
    t->setPosition(t->position() + (pos - start));
    w->PlaceController(this);
    flags_ = flags;
    velocity_ = dt > 0 ? (pos - start) / dt : Vector3{0};
    return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime();
    if (isGrounded()) fallSpeed_ = 0;
    // Gravity is added even on the ground, so each call presses down a little and can find the
    // floor again. The caller's speed.y is ignored.
    fallSpeed_ += Physics::gravity.y * dt;
    Move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    return isGrounded();
}

}  // namespace engine
