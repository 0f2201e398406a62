#pragma once
// A capsule that walks: Move slides along what it hits, climbs steps up to stepOffset and slopes
// up to slopeLimit, and reports whether it stands on something. It is moved only by Move and
// SimpleMove (or its Transform), never by the simulation; dynamic bodies bump into it.
#include "engine/physics/collider.h"

namespace engine {

// Bits of what a Move touched.
namespace CollisionFlags {
enum : int { None = 0, Sides = 1, Above = 2, Below = 4 };
}

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    float slopeLimit = 45;   // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.01f;
    float minMoveDistance = 0;
    // Layers (bits as in Physics::Raycast's mask) whose colliders it passes through: the tap
    // boxes a figure carries on its own parts, or other walkers sharing a floor.
    int excludeLayers = 0;

    // Moves by `motion` (world units) now; returns which sides were touched.
    int Move(const Vector3& motion);
    // Walks at `speed` (units per second, y ignored) for this frame under Physics::gravity.
    bool SimpleMove(const Vector3& speed);

    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    int collisionFlags() const { return flags_; }
    // Of the last Move, units per second.
    Vector3 velocity() const { return velocity_; }

    ColliderShape shape() const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    int flags_ = CollisionFlags::None;
    Vector3 velocity_{0, 0, 0};
    float fallSpeed_ = 0;
};

}  // namespace engine
