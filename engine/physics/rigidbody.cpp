/*
 * Gathers what game code asks of a body in pending_, which the physics world takes through
 * pending(), so AddForce leaves velocity untouched here. Enabling registers the component with the
 * current world; disabling and destruction unregister it. IsSleeping and WakeUp bypass the queue
 * and go straight to the Bullet body.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
physics::World* bodyWorld() { return physics::World::current(); }
}  // namespace

Rigidbody::~Rigidbody() {
    // The world keeps a bare pointer to this component, which must not outlive it.
    if (bodyWorld()) bodyWorld()->Remove(this);
}

// Calls add up per mode: two Force calls of (0, 5, 0) leave pending_.force at (0, 10, 0).
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.force += force; break;
        case ForceMode::Acceleration: pending_.acceleration += force; break;
        case ForceMode::Impulse: pending_.impulse += force; break;
        case ForceMode::VelocityChange: pending_.velocityChange += force; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.torque += torque; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
        case ForceMode::Impulse: pending_.torqueImpulse += torque; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
    }
}

// Unlike forces, a second call before the step replaces the first.
void Rigidbody::MovePosition(const Vector3& p) {
    pending_.hasPosition = true;
    pending_.position = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    pending_.hasRotation = true;
    pending_.rotation = glm::normalize(q);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = bodyWorld() ? bodyWorld()->BulletBody(this) : nullptr;
    // A kinematic body, or one without a Bullet body, reports false.
    return b && !isKinematic && !b->isActive();
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = bodyWorld() ? bodyWorld()->BulletBody(this) : nullptr) b->activate(true);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::OnEnable() {
    if (bodyWorld()) bodyWorld()->Add(this);
}
void Rigidbody::OnDisable() {
    if (bodyWorld()) bodyWorld()->Remove(this);
}
void Rigidbody::OnDestroy() {
    if (bodyWorld()) bodyWorld()->Remove(this);
}

// pending_ is left out of the visited fields.
void Rigidbody::VisitFields(FieldVisitor& v) const {
    v.Keep(mass);
    v.Keep(drag);
    v.Keep(angularDrag);
    v.Keep(useGravity);
    v.Keep(isKinematic);
    v.Keep(constraints);
    v.Keep(velocity);
    v.Keep(angularVelocity);
}

}  // namespace engine
