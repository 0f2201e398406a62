#pragma once
// A simulated body. Its colliders are those on its object and on descendants without a body of
// their own. Fields are read at every physics step, so they may be set at any time; velocity and
// angularVelocity are written back after each step.
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    float mass = 1;
    float drag = 0;            // velocity lost per second, as a fraction
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved by its Transform or MovePosition/MoveRotation only; pushes dynamic bodies.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};  // radians per second

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel there during the next step (pushing what is in the way);
    // dynamic ones are placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const;
    void WakeUp();

    Vector3 position() const;
    Quaternion rotation() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;

    // --- world-facing: what accumulated since the last step ------------------------------------
    struct Pending {
        Vector3 force{0, 0, 0}, torque{0, 0, 0};
        Vector3 impulse{0, 0, 0}, torqueImpulse{0, 0, 0};
        Vector3 velocityChange{0, 0, 0}, angularVelocityChange{0, 0, 0};
        Vector3 acceleration{0, 0, 0}, angularAcceleration{0, 0, 0};
        bool hasPosition = false, hasRotation = false;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    Pending& pending() { return pending_; }

private:
    Pending pending_;
};

}  // namespace engine
