/*
 * Ties colliders to the current physics world and describes their geometry to it. Enabling a
 * collider adds it; disabling, destroying or destructing it removes it, and each of these does
 * nothing when no world exists. The concrete types build a fresh ColliderShape from their fields
 * on request, and their copy methods call the base first so that the shared fields come along.
 */
#include "engine/physics/collider.h"

#include "engine/log/log.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
physics::World* world() { return physics::World::current(); }
}  // namespace

// Removal can be asked for more than once in a collider's life, so World::Remove has to accept one
// that is already gone.
Collider::~Collider() {
    if (world()) world()->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const { return world() ? world()->AttachedBody(this) : nullptr; }
bool Collider::registered() const { return world() && world()->IsRegistered(this); }

void Collider::OnEnable() {
    if (world()) world()->Add(this);
}
void Collider::OnDisable() {
    if (world()) world()->Remove(this);
}
void Collider::OnDestroy() {
    if (world()) world()->Remove(this);
}

void Collider::CopyStateFrom(const Component& other) {
    if (auto* o = dynamic_cast<const Collider*>(&other)) {
        isTrigger = o->isTrigger;
        center = o->center;
    }
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}
// Copying from another kind of collider still takes the trigger flag and centre, but leaves the
// size alone.
void BoxCollider::CopyStateFrom(const Component& other) {
    Collider::CopyStateFrom(other);
    if (auto* o = dynamic_cast<const BoxCollider*>(&other)) size = o->size;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}
void SphereCollider::CopyStateFrom(const Component& other) {
    Collider::CopyStateFrom(other);
    if (auto* o = dynamic_cast<const SphereCollider*>(&other)) radius = o->radius;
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
void CapsuleCollider::CopyStateFrom(const Component& other) {
    Collider::CopyStateFrom(other);
    if (auto* o = dynamic_cast<const CapsuleCollider*>(&other)) {
        radius = o->radius;
        height = o->height;
        direction = o->direction;
    }
}

// Checks all the input before touching the current mesh, so a refused call keeps the old one. With
// 4 vertices, index 3 passes and 4 is refused; an empty index list is accepted.
bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Log::Errorf("MeshCollider '{}': {} indices is not a whole number of triangles", name(), indices.size());
        return false;
    }
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Log::Errorf("MeshCollider '{}': index {} outside the {} vertices", name(), i, vertices.size());
            return false;
        }
    }
    // Builds a new mesh instead of editing the old one, which copies may share. ColliderShape
    // compares meshes by pointer, so the new object also makes the shape compare as different.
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
void MeshCollider::CopyStateFrom(const Component& other) {
    Collider::CopyStateFrom(other);
    if (auto* o = dynamic_cast<const MeshCollider*>(&other)) {
        convex = o->convex;
        // Both colliders now share one immutable mesh; a later SetMesh on either replaces only its
        // own pointer.
        mesh_ = o->mesh_;
    }
}

}  // namespace engine
