#pragma once
// Values the physics queries and events hand to game code.
#include "engine/core/ref.h"
#include "engine/math/types.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // like Force, ignoring mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // like Impulse, ignoring mass
};

// Bit values as the classic engine numbers them.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;
    // The rigid body's transform when the collider belongs to one, else the collider's own.
    Ref<Transform> transform;
    Ref<Rigidbody> rigidbody;
};

struct ContactPoint {
    Vector3 point{0, 0, 0};
    // Points away from the other collider, towards the receiver.
    Vector3 normal{0, 0, 0};
    float separation = 0;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a receiver learns about the other side of a contact.
struct Collision {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;  // the other collider's object
    Ref<Transform> transform;    // the other rigid body's transform, else the collider's
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace engine
