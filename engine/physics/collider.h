#pragma once
// Collision shapes on an object. A collider takes part in the simulation while it is enabled on an
// active object; it follows its object's Transform (world scale included) every physics step.
// Without a Rigidbody on its object or an ancestor it is static; with one it moves with that body.
#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/physics/physics_types.h"

#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
};

// The shape a collider asks the world for, in its object's local units (before scaling).
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh, ConvexMesh };
    Kind kind = Kind::None;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh;
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;
    // Overlaps are reported as trigger events and nothing bounces off it; may change at any time.
    bool isTrigger = false;
    Vector3 center{0, 0, 0};

    // The Rigidbody this collider moves with (on its object or the nearest ancestor), if any.
    Rigidbody* attachedRigidbody() const;
    // Whether the physics world currently simulates this collider.
    bool registered() const;

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    ColliderShape shape() const override;
    void VisitFields(FieldVisitor& v) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override;
    void VisitFields(FieldVisitor& v) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, caps included
    int direction = 1;  // 0 x, 1 y, 2 z
    ColliderShape shape() const override;
    void VisitFields(FieldVisitor& v) const override;
};

// A triangle list (made in code: meshes come from the content layer). Static, kinematic and
// trigger use the triangles as they are; on a moving dynamic body the convex hull is used.
class MeshCollider : public Collider {
public:
    bool convex = false;

    // Refused with a log line when an index is out of range or the count is not a multiple of 3.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::shared_ptr<const TriangleMesh>& sharedMesh() const { return mesh_; }
    ColliderShape shape() const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
