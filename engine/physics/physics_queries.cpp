// Ray casts and the character controller's sweeps.
#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine::physics {
namespace {
// Beyond this a ray reaches nothing the game places.
constexpr float kLongestRay = 1e6f;

bool isTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool onLayer(const ColliderProxy* p, int layers) {
    if (!p || !p->collider || layers == 0) return false;
    const int layer = p->collider->gameObject()->layer;
    // Layers outside 0 to 31 match nothing, and the range test comes before the shift, which is
    // undefined for such counts. Layer 3 tests the bit of value 8.
    return layer >= 0 && layer <= 31 && ((1u << layer) & static_cast<unsigned>(layers)) != 0;
}

// Every solid collider a ray crosses, nearest point of each.
struct AllSolidHits : btCollisionWorld::RayResultCallback {
    const World* world;
    std::function<ColliderProxy*(const btCollisionObject*, int)> resolve;
    int layerMask;
    btVector3 from, to;
    struct Hit {
        ColliderProxy* proxy;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !isTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = -1;
        // A shape part of -1 marks a compound's child, with the child's number in the triangle
        // index. For a triangle mesh the two fields name a mesh part and a triangle instead, so
        // child stays -1.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
        ColliderProxy* p = resolve(r.m_collisionObject, child);
        // Returning the untouched closest fraction leaves the ray at full length, so colliders
        // behind a rejected one are still found.
        if (!p) return m_closestHitFraction;
        const int layer = p->collider->gameObject()->layer;
        if (layer < 0 || layer > 31 || ((1u << layer) & static_cast<unsigned>(layerMask)) == 0) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One collider can report several crossings, as a mesh does for the triangles hit; just
        // the nearest is kept.
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.proxy == p; });
        if (it == hits.end()) hits.push_back({p, static_cast<float>(r.m_hitFraction), n});
        else if (r.m_hitFraction < it->fraction) *it = {p, static_cast<float>(r.m_hitFraction), n};
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// The nearest solid obstacle of a sweep, skipping the mover itself, triggers, colliders on the
// layers it passes through, and surfaces it is already leaving (so that a capsule resting on the
// ground can move off it).
struct SolidSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    // Unit vector of the sweep, so from and to must differ; SweepController returns early when
    // they are equal.
    btVector3 direction;
    std::function<bool(const btCollisionObject*)> excluded;
    SolidSweep(const btCollisionObject* me, const btVector3& from, const btVector3& to,
               std::function<bool(const btCollisionObject*)> skip)
        : ClosestConvexResultCallback(from, to), self(me), direction((to - from).normalized()), excluded(std::move(skip)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != self && !isTriggerObject(o) && !excluded(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface counts if the motion goes into it. On flat ground the normal is (0, 1, 0):
        // walking along x gives a dot product of 0 and is let through, moving down gives -1 and is
        // kept. Returning 1 leaves the sweep at full length.
        if (n.dot(direction) > -1e-4f) return btScalar(1);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

std::vector<RaycastHit> World::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                          int layerMask) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return out;
    Sync();
    // Sync may move bodies without refreshing their bounds in the broadphase, and rayTest looks
    // there first.
    world_->updateAabbs();
    // maxDistance may be infinite, which would give an end point that is not a finite number.
    const float reach = std::min(maxDistance, kLongestRay);
    const Vector3 dir = direction / len;
    AllSolidHits cb;
    cb.world = this;
    cb.resolve = [this](const btCollisionObject* o, int child) { return resolve(o, child); };
    cb.layerMask = layerMask;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * reach);
    world_->rayTest(cb.from, cb.to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        RaycastHit hit;
        // Fractions run over the limited reach: 0.25 of a reach of 20 is 5 units.
        hit.distance = h.fraction * reach;
        hit.point = origin + dir * hit.distance;
        hit.normal = glm::normalize(FromBt(h.normal));
        hit.collider = h.proxy->collider;
        Rigidbody* body = AttachedBody(h.proxy->collider);
        hit.rigidbody = body;
        hit.transform = body ? body->transform() : h.proxy->collider->transform();
        out.push_back(hit);
    }
    return out;
}

Vector3 World::ControllerCentre(const CharacterController* cc) const {
    const Transform* t = cc->transform();
    // The offset is scaled but not rotated, because the capsule stays upright whatever the
    // object's rotation: at height 1 with a centre of 1 and a scale of 2 the result is 3.
    return t->position() + cc->center * t->lossyScale();
}

void World::PlaceController(CharacterController* cc) {
    ColliderProxy* p = proxyOf(cc);
    if (!p) return;
    // Brings just this controller's collision object to its Transform, without a full Sync. A
    // shape replaced here can be freed straight after, since a controller is no part of a body's
    // compound.
    syncCollider(*p);
    retired_.clear();
}

std::function<bool(const btCollisionObject*)> World::passesThrough(const CharacterController* cc) const {
    const int layers = cc->excludeLayers;
    return [this, layers](const btCollisionObject* o) { return layers != 0 && onLayer(resolve(o, -1), layers); };
}

// The fraction runs from 0 at `from` to 1 at `to`. No Sync happens here, so obstacles are met
// where they were last placed in the Bullet world.
SweepHit World::SweepController(CharacterController* cc, const Vector3& from, const Vector3& to) {
    SweepHit out;
    ColliderProxy* p = proxyOf(cc);
    if (!p || !p->object || from == to) return out;
    // The cast holds as long as the controller's shape() describes a convex shape. A proxy with an
    // object has a holder too.
    auto* shape = static_cast<btConvexShape*>(p->holder->shape.get());
    SolidSweep cb(p->object.get(), ToBt(from), ToBt(to), passesThrough(cc));
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(to));
    world_->convexSweepTest(shape, a, b, cb);
    if (cb.hasHit()) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    }
    return out;
}

// Same filter as SweepController but with a thin ray, and without its test for surfaces being
// left. An unregistered controller can still ask: with no object of its own, nothing is skipped as
// self.
SweepHit World::RaySolid(CharacterController* cc, const Vector3& from, const Vector3& to) {
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        std::function<bool(const btCollisionObject*)> excluded;
        Closest(const btCollisionObject* me, const btVector3& a, const btVector3& b,
                std::function<bool(const btCollisionObject*)> skip)
            : ClosestRayResultCallback(a, b), self(me), excluded(std::move(skip)) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return o != self && !isTriggerObject(o) && !excluded(o);
        }
    };
    SweepHit out;
    ColliderProxy* p = proxyOf(cc);
    Closest cb(p ? p->object.get() : nullptr, ToBt(from), ToBt(to), passesThrough(cc));
    world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (cb.hasHit()) {
        out.hit = true;
        out.fraction = cb.m_closestHitFraction;
        out.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    }
    return out;
}

}  // namespace engine::physics
