// Bullet shapes from collider descriptions, with the object's world scale baked in.
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {
namespace {
// Floor for half extents and radii, so that a zero size or scale still gives a shape of positive
// size.
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

float maxOf(const Vector3& v) { return std::max({v.x, v.y, v.z}); }
float minOf(const Vector3& v) { return std::min({v.x, v.y, v.z}); }

std::unique_ptr<ShapeHolder> boxShape(const ColliderShape& s, const Vector3& scale) {
    // Bullet takes half extents while size is the full one: size 2 at scale 3 gives 3. The sign of
    // size is dropped, and a flat axis comes out as kMinExtent.
    Vector3 half = glm::max(glm::abs(s.size * scale) * 0.5f, Vector3{kMinExtent});
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin lies inside the box; a thin box keeps a thinner one.
    box->setMargin(std::min(kDefaultMargin, minOf(half) * 0.5f));
    auto h = std::make_unique<ShapeHolder>();
    h->shape = std::move(box);
    return h;
}

std::unique_ptr<ShapeHolder> capsuleShape(const ColliderShape& s, const Vector3& scale) {
    const int axis = std::clamp(s.direction, 0, 2);
    float along = scale[axis];
    // The cross-section stays round, so the larger of the two cross scales wins: scale (2, 1, 3)
    // with the capsule along y gives 3.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float radius = std::max(s.radius * across, kMinExtent);
    // The height counts the end caps, but Bullet wants only the part between them: height 2 and
    // radius 0.5 leave 1. A capsule wider than it is high clamps to 0 and becomes a sphere.
    float cylinder = std::max(s.height * along - 2 * radius, 0.0f);
    auto h = std::make_unique<ShapeHolder>();
    if (axis == 0) h->shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    else if (axis == 2) h->shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    else h->shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    return h;
}

std::unique_ptr<ShapeHolder> meshShape(const ColliderShape& s, const Vector3& scale, bool convex) {
    if (!s.mesh || s.mesh->indices.size() < 3) return nullptr;
    auto h = std::make_unique<ShapeHolder>();
    h->vertices.reserve(s.mesh->vertices.size() * 3);
    for (const Vector3& v : s.mesh->vertices) {
        Vector3 w = v * scale;
        h->vertices.insert(h->vertices.end(), {w.x, w.y, w.z});
    }
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>(h->vertices.data(),
                                                        static_cast<int>(s.mesh->vertices.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->setMargin(0.01f);
        h->shape = std::move(hull);
        return h;
    }
    h->indices = s.mesh->indices;
    // The triangle array points into these buffers instead of copying them, so the holder owns
    // both, and neither may be resized while the shape lives.
    h->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(h->indices.size() / 3), h->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(s.mesh->vertices.size()), h->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    h->shape = std::make_unique<btBvhTriangleMeshShape>(h->meshInterface.get(), true);
    return h;
}
}  // namespace

std::unique_ptr<ShapeHolder> BuildShape(const ColliderShape& s, const Vector3& rawScale) {
    // capsuleShape multiplies by the scale as it comes, so the signs are dropped here.
    const Vector3 scale = glm::abs(rawScale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: return boxShape(s, scale);
        case ColliderShape::Kind::Sphere: {
            auto h = std::make_unique<ShapeHolder>();
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 4)
            // gives 2.
            h->shape = std::make_unique<btSphereShape>(std::max(std::abs(s.radius) * maxOf(scale), kMinExtent));
            return h;
        }
        case ColliderShape::Kind::Capsule: return capsuleShape(s, scale);
        case ColliderShape::Kind::Mesh: return meshShape(s, scale, false);
        case ColliderShape::Kind::ConvexMesh: return meshShape(s, scale, true);
        case ColliderShape::Kind::None: break;
    }
    return nullptr;
}

}  // namespace engine::physics
