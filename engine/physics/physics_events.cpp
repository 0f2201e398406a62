// Which colliders touch after a step, and the events that tell their objects.
#include "engine/core/game_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {
namespace {
// These two tags must equal the ones physics_world.cpp stores in each object's user index, or
// resolve misreads the user pointer.
constexpr int kEventColliderTag = 1;
constexpr int kEventBodyTag = 2;
// One pair can gather points from several manifolds; those past this number are dropped.
constexpr size_t kMaxContactsPerPair = 8;
}  // namespace

// Finds the collider behind a Bullet object. A standalone object carries its own proxy; a body
// carries a list of children, and childIndex picks one.
ColliderProxy* World::resolve(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == kEventColliderTag) return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != kEventBodyTag) return nullptr;
    auto* body = static_cast<BodyProxy*>(o->getUserPointer());
    if (body->children.empty()) return nullptr;
    // A body with one centred collider uses that shape without a compound, so the index need not
    // name a child; the first one stands in.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body->children.size()) return body->children[0].proxy;
    return body->children[static_cast<size_t>(childIndex)].proxy;
}

// Reads the contact points the last step left in the dispatcher and folds them into one entry per
// pair of colliders. Step compares this map with the previous one to find what began and what
// ended.
std::map<World::PairKey, World::Pair> World::collectPairs() const {
    std::map<PairKey, Pair> out;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderProxy* p0 = resolve(m->getBody0(), pt.m_index0);
            ColliderProxy* p1 = resolve(m->getBody1(), pt.m_index1);
            if (!p0 || !p1 || p0 == p1) continue;
            // The parts of one body never touch each other.
            if (p0->body && p0->body == p1->body) continue;
            const bool trigger = p0->trigger || p1->trigger;
            // A trigger counts real overlap only; solid contacts count within the contact margin.
            if (trigger && pt.getDistance() > 0) continue;
            // The lower instance ID is side a, so the key is the same whichever way round Bullet
            // lists the two. As the trigger flag is part of the key, switching isTrigger during a
            // touch gives a CollisionExit and a TriggerEnter.
            const bool swap = p0->collider->GetInstanceID() > p1->collider->GetInstanceID();
            ColliderProxy* a = swap ? p1 : p0;
            ColliderProxy* b = swap ? p0 : p1;
            PairKey key{a->collider->GetInstanceID(), b->collider->GetInstanceID(), trigger};
            auto [it, fresh] = out.try_emplace(key);
            Pair& pair = it->second;
            if (fresh) {
                pair.a = a->collider;
                pair.b = b->collider;
                pair.aliveA = a->collider;
                pair.aliveB = b->collider;
            }
            // For a trigger the entry itself is all that is needed, so no points are stored.
            if (trigger || pair.contacts.size() >= kMaxContactsPerPair) continue;
            ContactPoint cp;
            cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            // Bullet's normal points from body 1 towards body 0.
            cp.normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            cp.separation = pt.getDistance();
            cp.thisCollider = a->collider;
            cp.otherCollider = b->collider;
            pair.contacts.push_back(cp);
        }
    }
    return out;
}

void World::dispatch(const std::vector<Event>& events) {
    for (const Event& e : events) {
        const Pair& p = e.pair;
        // An earlier handler may have destroyed or switched off either side.
        auto live = [&] { return p.aliveA && p.aliveB && IsRegistered(p.a) && IsRegistered(p.b); };
        if (!live()) continue;
        // Side a hears first; the stored normals already point towards a, so just the second call
        // flips them.
        deliver(e.kind, p.a, p.b, p.contacts, false);
        if (!live()) continue;
        deliver(e.kind, p.b, p.a, p.contacts, true);
    }
}

void World::deliver(EventKind kind, Collider* receiver, Collider* other, const std::vector<ContactPoint>& contacts,
                    bool flipNormals) {
    // Refs are collected before any handler runs, as a handler may destroy components or add new
    // ones.
    std::vector<Ref<Component>> targets;
    auto collect = [&](GameObject* o) {
        for (auto& c : o->components()) targets.emplace_back(c.get());
    };
    GameObject* own = receiver->gameObject();
    collect(own);
    Rigidbody* body = AttachedBody(receiver);
    // A collider on a child object also tells the object holding its body; when both are the same
    // object it is told once.
    if (body && body->gameObject() != own) collect(body->gameObject());

    Collision collision;
    const bool isCollision = kind == EventKind::CollisionEnter || kind == EventKind::CollisionExit;
    if (isCollision) {
        Rigidbody* otherBody = AttachedBody(other);
        collision.collider = other;
        collision.rigidbody = otherBody;
        collision.gameObject = other->gameObject();
        collision.transform = otherBody ? otherBody->transform() : other->transform();
        const Vector3 mine = body ? body->velocity : Vector3{0};
        const Vector3 theirs = otherBody ? otherBody->velocity : Vector3{0};
        // The velocities are the Rigidbody fields, which writeBack filled after the step: along
        // one axis, mine 3 and theirs -1 give -4.
        collision.relativeVelocity = theirs - mine;
        if (kind == EventKind::CollisionEnter) {
            for (ContactPoint cp : contacts) {
                if (flipNormals) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                collision.contacts.push_back(cp);
            }
        }
    }
    for (auto& ref : targets) {
        Component* c = ref.get();
        // A disabled component is still told, since only its object's active state is tested here.
        if (!c || !c->awoken() || c->destroyPending()) continue;
        GameObject* o = c->gameObject();
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        switch (kind) {
            case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
            case EventKind::TriggerStay: c->OnTriggerStay(other); break;
            case EventKind::TriggerExit: c->OnTriggerExit(other); break;
            case EventKind::CollisionEnter: c->OnCollisionEnter(collision); break;
            case EventKind::CollisionExit: c->OnCollisionExit(collision); break;
        }
    }
}

}  // namespace engine::physics
