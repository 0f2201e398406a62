/*
 * Turns the settings of a box, sphere, capsule or mesh collider into the plain shape description
 * the physics world builds from, and keeps the world's register in step with the component's life.
 * Enabling adds the collider; disabling or destroying removes it. While it is registered the world
 * asks for shape() at each sync and compares the answer with what it last built, so an edited
 * field needs no notification. With no current world these calls do nothing.
 */
#include "engine/physics/collider.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
physics::World* colliderWorld() { return physics::World::current(); }
}  // namespace

Collider::~Collider() {
    // World::Remove ignores a collider it does not hold, so coming here after OnDisable or
    // OnDestroy has already removed it does nothing.
    if (colliderWorld()) colliderWorld()->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const { return colliderWorld() ? colliderWorld()->AttachedBody(this) : nullptr; }
bool Collider::registered() const { return colliderWorld() && colliderWorld()->IsRegistered(this); }

void Collider::OnEnable() {
    if (colliderWorld()) colliderWorld()->Add(this);
}
void Collider::OnDisable() {
    if (colliderWorld()) colliderWorld()->Remove(this);
}
void Collider::OnDestroy() {
    if (colliderWorld()) colliderWorld()->Remove(this);
}

void Collider::VisitFields(FieldVisitor& v) const {
    v.Keep(isTrigger);
    v.Keep(center);
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}
void BoxCollider::VisitFields(FieldVisitor& v) const {
    Collider::VisitFields(v);
    v.Keep(size);
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
void SphereCollider::VisitFields(FieldVisitor& v) const {
    Collider::VisitFields(v);
    v.Keep(radius);
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}
void CapsuleCollider::VisitFields(FieldVisitor& v) const {
    Collider::VisitFields(v);
    v.Keep(radius);
    v.Keep(height);
    v.Keep(direction);
}

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Errorf("MeshCollider '{}': {} indices is not a whole number of triangles", name(), indices.size());
        return false;
    }
    // Checked before anything is stored, so a refused list leaves the old mesh in place; with 4
    // vertices the valid indices are 0 to 3.
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Log::Errorf("MeshCollider '{}': index {} outside the {} vertices", name(), i, vertices.size());
            return false;
        }
    }
    // A new object for every call: ColliderShape compares the mesh by pointer, so the next sync
    // sees a change and rebuilds the shape.
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    mesh_ = std::move(mesh);
    return true;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::Mesh;
    s.center = center;
    s.mesh = mesh_;
    return s;
}
void MeshCollider::VisitFields(FieldVisitor& v) const {
    Collider::VisitFields(v);
    v.Keep(convex);
    v.Keep(mesh_);
}

}  // namespace engine
