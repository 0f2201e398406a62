/*
 * Keeps a Bullet world in line with the game's objects and carries the results back. Registration
 * just notes a collider or rigid body; the next Sync reads Transforms and fields, places bodies,
 * builds shapes and hangs solid colliders on the body above them, while the others get objects of
 * their own. Step runs Sync, applies queued pushes, lets Bullet advance, writes poses and
 * velocities back, then compares touching pairs with the last step's and sends the events. Frame
 * calls Step as game time requires. Copies of the last written values tell the game's changes from
 * the simulation's.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics.h"
#include "engine/time/time.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine::physics {
namespace {
// The run's world, owned by the service registry: made at boot, gone at reset.
struct WorldOfRun {
    std::unique_ptr<World> world;
};

// Tags in btCollisionObject::userIndex telling what its user pointer is.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

Vector3 abs3(const Vector3& v) { return glm::abs(v); }
}  // namespace

// Bullet tests a pair when each side's mask holds the other's group, so the table must stay
// symmetric: a bit added to one row needs its partner in the other. Characters leave out static
// and kinematic, which a controller meets through its own sweeps.
int MaskOf(int group) {
    switch (group) {
        case kStatic: return kDynamic | kBodyTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger | kCharacter;
        case kDynamic: return kStatic | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger | kCharacter;
        case kKinematic: return kStaticTrigger | kDynamic | kBodyTrigger;
        case kBodyTrigger: return kStatic | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger | kCharacter;
        case kCharacter: return kStaticTrigger | kDynamic | kBodyTrigger;
        default: return 0;
    }
}

World* World::current() {
    WorldOfRun* run = Services::FindRun<WorldOfRun>();
    return run ? run->world.get() : nullptr;
}

void World::Create() {
    Destroy();
    Services::Provide<WorldOfRun>().world.reset(new World());
}

// The slot empties before the world goes, so nothing asks for a world half torn down.
void World::Destroy() { Services::Drop<WorldOfRun>(); }

World::World() {
    // Bullet's default pools (4096 contact manifolds and as many pair algorithms, some 4 MB) are
    // written through when made: milliseconds of every start. The map holds some 260 colliders,
    // few of them touching; past the pools Bullet takes memory from the heap as it needs it.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 256;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(Physics::gravity));
    // The clock starts at the present, or the first Frame would try to simulate all the time
    // before this world existed.
    simulatedTime_ = Time::timeAsDouble();
}

World::~World() {
    // Bullet holds plain pointers to these objects, so they are taken out of its world before the
    // proxies free them. world_ goes last here, while the dispatcher and broadphase its destructor
    // uses still exist.
    for (auto& b : bodies_)
        if (b->inWorld) world_->removeRigidBody(b->body.get());
    for (auto& c : colliders_)
        if (c->object) world_->removeCollisionObject(c->object.get());
    bodies_.clear();
    colliders_.clear();
    world_.reset();
}

// --- registration ------------------------------------------------------------------------------

ColliderProxy* World::proxyOf(const Collider* c) const {
    auto it = colliderIndex_.find(c);
    return it == colliderIndex_.end() ? nullptr : colliders_[it->second].get();
}

BodyProxy* World::bodyProxyOf(const Rigidbody* rb) const {
    auto it = bodyIndex_.find(rb);
    return it == bodyIndex_.end() ? nullptr : bodies_[it->second].get();
}

// Just notes the collider: its shape and Bullet object are made by a later sync. Adding one twice
// does nothing.
void World::Add(Collider* c) {
    if (IsRegistered(c)) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = c;
    p->isController = dynamic_cast<CharacterController*>(c) != nullptr;
    colliderIndex_[c] = colliders_.size();
    colliders_.push_back(std::move(p));
}

void World::Remove(Collider* c) {
    auto it = colliderIndex_.find(c);
    if (it == colliderIndex_.end()) return;
    const size_t index = it->second;
    ColliderProxy& p = *colliders_[index];
    // Bullet lets go of the shape and the proxy pointer first, because both are freed with the
    // proxy below.
    detachFromBody(p);
    removeStandalone(p);
    // Its pairs end without events: the object is going away or going quiet.
    std::erase_if(pairs_, [&](const auto& kv) { return kv.second.a == c || kv.second.b == c; });
    colliderIndex_.erase(it);
    // The last entry fills the gap so that the vector stays dense: removing slot 1 of 4 moves slot
    // 3 there and its index entry becomes 1. Proxies live behind pointers, so those Bullet holds
    // stay valid.
    if (index + 1 != colliders_.size()) {
        std::swap(colliders_[index], colliders_.back());
        colliderIndex_[colliders_[index]->collider] = index;
    }
    colliders_.pop_back();
}

void World::Add(Rigidbody* rb) {
    if (bodyIndex_.count(rb)) return;
    auto p = std::make_unique<BodyProxy>();
    p->rb = rb;
    p->holder = rb->gameObject();
    ++bodyHolders_[p->holder];
    p->compound = std::make_unique<btCompoundShape>(false);
    // Mass 1 is a placeholder: the body is outside the world until a sync calls addBodyToWorld,
    // which sets the real mass and inertia.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, p->compound.get());
    p->body = std::make_unique<btRigidBody>(info);
    p->body->setUserPointer(p.get());
    p->body->setUserIndex(kBodyTag);
    p->body->setDamping(0, 0);  // drag is applied the classic engine's way after each step
    // Without this flag Bullet would overwrite the gravity syncBody sets for each body with the
    // world's, undoing useGravity.
    p->body->setFlags(p->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    Transform* t = rb->transform();
    p->body->setWorldTransform(ToBt(t->position(), t->rotation()));
    p->body->setInterpolationWorldTransform(p->body->getWorldTransform());
    // The written values record what the game and Bullet last agreed on; syncBody takes a
    // difference from them as a change made by the game.
    p->writtenPosition = t->position();
    p->writtenRotation = t->rotation();
    p->body->setLinearVelocity(ToBt(rb->velocity));
    p->body->setAngularVelocity(ToBt(rb->angularVelocity));
    p->writtenVelocity = rb->velocity;
    p->writtenAngularVelocity = rb->angularVelocity;
    p->kinematic = rb->isKinematic;
    bodyIndex_[rb] = bodies_.size();
    bodies_.push_back(std::move(p));
}

void World::Remove(Rigidbody* rb) {
    auto it = bodyIndex_.find(rb);
    if (it == bodyIndex_.end()) return;
    const size_t index = it->second;
    BodyProxy& p = *bodies_[index];
    if (p.inWorld) world_->removeRigidBody(p.body.get());
    p.inWorld = false;
    for (auto& c : colliders_)
        if (c->body == &p) c->body = nullptr;  // they stand on their own from the next sync
    p.children.clear();
    if (auto h = bodyHolders_.find(p.holder); h != bodyHolders_.end() && --h->second == 0) bodyHolders_.erase(h);
    bodyIndex_.erase(it);
    if (index + 1 != bodies_.size()) {
        std::swap(bodies_[index], bodies_.back());
        bodyIndex_[bodies_[index]->rb] = index;
    }
    bodies_.pop_back();
}

btRigidBody* World::BulletBody(const Rigidbody* rb) const {
    BodyProxy* p = bodyProxyOf(rb);
    return p && p->inWorld ? p->body.get() : nullptr;
}

namespace {
// The registered Rigidbody on `o`, if any (no allocation: this runs for every collider every step).
template <typename Registered>
Rigidbody* bodyOn(const GameObject* o, Registered registered) {
    for (auto& c : o->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && registered(rb)) return rb;
    return nullptr;
}
}  // namespace

Rigidbody* World::AttachedBody(const Collider* c) const {
    if (ColliderProxy* p = proxyOf(c)) {
        // A controller moves by its own sweeps and belongs to no body, even under a Rigidbody.
        // Without a proxy the type has to be asked for directly.
        if (p->isController) return nullptr;
    } else if (dynamic_cast<const CharacterController*>(c)) {
        return nullptr;
    }
    const GameObject* holder = nullptr;
    return bodyAbove(c, holder);
}

Rigidbody* World::bodyAbove(const Collider* c, const GameObject*& holder) const {
    if (bodyHolders_.empty()) return nullptr;
    auto registered = [&](Rigidbody* rb) { return bodyIndex_.count(rb) != 0; };
    // Starts at the collider's own object, so the nearest body wins when bodies are nested;
    // `holder` is set only when one is found.
    for (const GameObject* o = c->gameObject(); o; o = o->parentObject()) {
        if (!bodyHolders_.count(o)) continue;
        if (Rigidbody* rb = bodyOn(o, registered)) {
            holder = o;
            return rb;
        }
    }
    return nullptr;
}

// The registered body a collider belongs to, and the collider's pose in that body's frame, made
// from the local transforms in between so that it does not drift while the body moves.
BodyProxy* World::findBody(const Collider* c, Vector3& relPosition, Quaternion& relRotation) const {
    const GameObject* holder = nullptr;
    Rigidbody* rb = bodyAbove(c, holder);
    if (!rb) return nullptr;
    Matrix4 chain(1.0f);
    Quaternion rot{1, 0, 0, 0};
    // Each step up puts that object's local transform on the left. The holder's own is left out,
    // since it is the body's frame; for a collider on the holder itself the loop does not run.
    for (const GameObject* o = c->gameObject(); o != holder; o = o->parentObject()) {
        const Transform* t = o->transform();
        chain = glm::translate(Matrix4(1.0f), t->localPosition) * glm::mat4_cast(t->localRotation) *
                glm::scale(Matrix4(1.0f), t->localScale) * chain;
        rot = t->localRotation * rot;
    }
    // A Bullet body has position and rotation but no scale, so the holder's scale is worked into
    // the offset: a child at (1, 0, 0) under a holder scaled by 2 sits at (2, 0, 0).
    chain = glm::scale(Matrix4(1.0f), holder->transform()->lossyScale()) * chain;
    relPosition = Vector3(chain * Vector4(c->center, 1.0f));
    relRotation = rot;
    return bodyProxyOf(rb);
}

// --- sync ----------------------------------------------------------------------------------------

void World::addBodyToWorld(BodyProxy& p) {
    // Bullet sorts a body by its flags and group as it is added, so a change to them needs taking
    // it out and adding it again.
    if (p.inWorld) world_->removeRigidBody(p.body.get());
    btRigidBody& b = *p.body;
    const Rigidbody& rb = *p.rb;
    p.kinematic = rb.isKinematic;
    // Zero mass means immovable to Bullet, so a dynamic body keeps at least 1e-7.
    p.mass = std::max(rb.mass, 1e-7f);
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (p.kinematic) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        const int n = p.compound->getNumChildShapes();
        // A single shape works out its own inertia, while a compound uses its bounding box. With
        // no collider a unit cube is assumed, mass / 6 on each axis: 6 kg gives 1.
        if (n == 1) p.compound->getChildShape(0)->calculateLocalInertia(p.mass, inertia);
        else if (n > 1) p.compound->calculateLocalInertia(p.mass, inertia);
        else inertia = btVector3(1, 1, 1) * (p.mass / 6);
        b.setMassProps(p.mass, inertia);
        b.forceActivationState(ACTIVE_TAG);
        b.setLinearVelocity(ToBt(rb.velocity));
        b.setAngularVelocity(ToBt(rb.angularVelocity));
    }
    b.updateInertiaTensor();
    const int group = p.kinematic ? kKinematic : kDynamic;
    // A body without colliders still moves but meets nothing.
    const int mask = p.compound->getNumChildShapes() > 0 ? MaskOf(group) : 0;
    world_->addRigidBody(&b, group, mask);
    p.inWorld = true;
}

void World::rebuildBody(BodyProxy& p) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(p.wanted.size()));
    for (const BodyChild& c : p.wanted) compound->addChildShape(ToBt(c.position, c.rotation), c.holder->shape.get());
    if (p.inWorld) world_->removeRigidBody(p.body.get());
    p.inWorld = false;
    // One centred collider is the body's shape itself: the compound would only add a level.
    const bool single = p.wanted.size() == 1 && p.wanted[0].position == Vector3{0} &&
                        p.wanted[0].rotation == Quaternion{1, 0, 0, 0};
    // The body gets its new shape before the old compound is freed by the assignment below. In the
    // single case the compound is kept all the same, as addBodyToWorld reads its child count for
    // the inertia and the mask.
    p.body->setCollisionShape(single ? p.wanted[0].holder->shape.get() : compound.get());
    p.compound = std::move(compound);
    p.children = p.wanted;
    addBodyToWorld(p);
}

void World::syncBody(BodyProxy& p) {
    Rigidbody& rb = *p.rb;
    btRigidBody& b = *p.body;
    if (!p.inWorld || rb.isKinematic != p.kinematic || std::max(rb.mass, 1e-7f) != p.mass) addBodyToWorld(p);

    Transform* t = rb.transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    // Exact comparison works because writeBack stores what the Transform returned, not what Bullet
    // computed.
    if (pos != p.writtenPosition || rot != p.writtenRotation) {
        // Moved by the game: the body is placed there (a kinematic one without sweeping).
        b.setWorldTransform(ToBt(pos, rot));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        p.writtenPosition = pos;
        p.writtenRotation = rot;
        b.activate(true);
    }
    if (!p.kinematic) {
        if (rb.velocity != p.writtenVelocity) {
            b.setLinearVelocity(ToBt(rb.velocity));
            p.writtenVelocity = rb.velocity;
            b.activate(true);
        }
        if (rb.angularVelocity != p.writtenAngularVelocity) {
            b.setAngularVelocity(ToBt(rb.angularVelocity));
            p.writtenAngularVelocity = rb.angularVelocity;
            b.activate(true);
        }
        b.setGravity(rb.useGravity ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
        // Bullet multiplies motion by these factors: freezing position Y alone gives (1, 0, 1).
        auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints, f) ? 0.0f : 1.0f; };
        b.setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                    freeAxis(RigidbodyConstraints::FreezePositionY),
                                    freeAxis(RigidbodyConstraints::FreezePositionZ)));
        b.setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                     freeAxis(RigidbodyConstraints::FreezeRotationY),
                                     freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    }
    p.wanted.clear();
}

void World::removeStandalone(ColliderProxy& p) {
    if (!p.object) return;
    world_->removeCollisionObject(p.object.get());
    p.object.reset();
    p.objectGroup = 0;
}

void World::detachFromBody(ColliderProxy& p) {
    BodyProxy* b = p.body;
    p.body = nullptr;
    if (!b) return;
    // A trigger, or a solid collider not yet synced, is in no children list and needs no rebuild.
    auto it = std::find_if(b->children.begin(), b->children.end(), [&](const BodyChild& c) { return c.proxy == &p; });
    if (it == b->children.end()) return;
    // The body is rebuilt at once, without waiting for a sync, because its shape still points at
    // the one about to be freed.
    b->wanted = b->children;
    b->wanted.erase(b->wanted.begin() + (it - b->children.begin()));
    rebuildBody(*b);
    b->wanted.clear();
}

// Gives the collider one of two forms: a child of the body above it when it is solid, otherwise a
// collision object of its own. A trigger under a body stays separate but keeps p.body, so
// collectPairs can skip touches with that body's own parts.
void World::syncCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    Transform* t = c.transform();
    Vector3 relPos{0, 0, 0};
    Quaternion relRot{1, 0, 0, 0};
    BodyProxy* body = p.isController ? nullptr : findBody(&c, relPos, relRot);
    const bool trigger = c.isTrigger && !p.isController;
    const bool solidPart = body && !trigger;

    ColliderShape shape = c.shape();
    // Bullet cannot simulate a triangle mesh as a moving dynamic body. The changed kind is stored
    // in builtShape, so turning the body kinematic later brings the triangles back.
    if (shape.kind == ColliderShape::Kind::Mesh && solidPart && !body->rb->isKinematic) {
        static bool warned = false;
        if (!warned) Log::Warning("A MeshCollider on a moving dynamic Rigidbody collides as its convex hull");
        warned = true;
        shape.kind = ColliderShape::Kind::ConvexMesh;
    }
    const Vector3 scale = t->lossyScale();
    // Rebuilds on any change of shape, a new mesh pointer included. The sign of the scale is left
    // out: going from (1, 1, 1) to (-1, 1, 1) keeps the shape.
    if (!p.holder || !(shape == p.builtShape) || abs3(scale) != abs3(p.builtScale)) {
        // A body may still point at the old shape until Sync rebuilds it, so the shape is kept
        // until then.
        if (p.holder) retired_.push_back(std::move(p.holder));
        removeStandalone(p);
        p.holder = BuildShape(shape, scale);
        p.builtShape = shape;
        p.builtScale = scale;
    }
    p.body = body;
    p.trigger = trigger;
    if (!p.holder) {
        removeStandalone(p);
        return;
    }
    if (solidPart) {
        removeStandalone(p);
        body->wanted.push_back({&p, p.holder.get(), relPos, relRot});
        return;
    }

    const int group = trigger ? (body ? kBodyTrigger : kStaticTrigger) : (p.isController ? kCharacter : kStatic);
    Vector3 pos;
    Quaternion rot;
    if (p.isController) {
        pos = ControllerCentre(static_cast<CharacterController*>(&c));
        rot = Quaternion{1, 0, 0, 0};
    } else {
        pos = Vector3(t->localToWorldForPass(syncPass_) * Vector4(c.center, 1.0f));
        rot = t->rotation();
    }
    // Bullet fixes the group when an object is added, so another group means a new object.
    if (!p.object || p.objectGroup != group) {
        removeStandalone(p);
        p.object = std::make_unique<btCollisionObject>();
        p.object->setCollisionShape(p.holder->shape.get());
        p.object->setUserPointer(&p);
        p.object->setUserIndex(kColliderTag);
        int flags = group == kStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        p.object->setCollisionFlags(flags);
        // Triggers and movers never sleep: a sleeping pair is not tested, and its exit would be lost.
        if (group != kStatic) p.object->forceActivationState(DISABLE_DEACTIVATION);
        p.object->setWorldTransform(ToBt(pos, rot));
        p.object->setInterpolationWorldTransform(p.object->getWorldTransform());
        world_->addCollisionObject(p.object.get(), group, MaskOf(group));
        p.objectGroup = group;
        p.placedPosition = pos;
        p.placedRotation = rot;
    } else if (pos != p.placedPosition || rot != p.placedRotation) {
        p.object->setWorldTransform(ToBt(pos, rot));
        p.object->setInterpolationWorldTransform(p.object->getWorldTransform());
        world_->updateSingleAabb(p.object.get());
        p.placedPosition = pos;
        p.placedRotation = rot;
    }
}

void World::Sync() {
    // Nothing moves while the game's poses are read: world matrices are worked out once.
    syncPass_ = Transform::NewPass();
    world_->setGravity(ToBt(Physics::gravity));
    // The order matters: syncBody empties each wanted list, syncCollider fills it, and the loop
    // after that rebuilds the bodies whose list changed.
    for (auto& b : bodies_) syncBody(*b);
    for (auto& c : colliders_) syncCollider(*c);
    for (auto& b : bodies_) {
        if (b->wanted != b->children) rebuildBody(*b);
        b->wanted.clear();
    }
    retired_.clear();
}

// --- stepping ------------------------------------------------------------------------------------

void World::applyPending(BodyProxy& p) {
    // A reference into the Rigidbody: it is cleared at the end, so each push counts for one step.
    Rigidbody::Pending& in = p.rb->pending();
    btRigidBody& b = *p.body;
    if (p.kinematic) {
        if (in.hasPosition || in.hasRotation) {
            // Only the target moves: the step turns the difference into the body's velocity.
            const btTransform& now = b.getWorldTransform();
            btTransform target = now;
            if (in.hasPosition) target.setOrigin(ToBt(in.position));
            if (in.hasRotation) target.setRotation(ToBt(in.rotation));
            // The interpolation transform stays at the old pose, and Bullet takes the velocity
            // from the gap between the two, which lets the body push others as it moves.
            b.setWorldTransform(target);
        }
    } else {
        if (in.hasPosition || in.hasRotation) {
            btTransform target = b.getWorldTransform();
            if (in.hasPosition) target.setOrigin(ToBt(in.position));
            if (in.hasRotation) target.setRotation(ToBt(in.rotation));
            b.setWorldTransform(target);
            b.setInterpolationWorldTransform(target);
        }
        const bool pushed = in.force != Vector3{0} || in.acceleration != Vector3{0} || in.impulse != Vector3{0} ||
                            in.velocityChange != Vector3{0} || in.torque != Vector3{0} ||
                            in.angularAcceleration != Vector3{0} || in.torqueImpulse != Vector3{0} ||
                            in.angularVelocityChange != Vector3{0};
        if (pushed) {
            b.activate(true);
            const btVector3 lin = b.getLinearFactor();
            const btVector3 ang = b.getAngularFactor();
            // Acceleration becomes a force through the mass: 3 on a body of mass 2 adds 6.
            b.applyCentralForce(ToBt(in.force + in.acceleration * p.mass));
            b.applyCentralImpulse(ToBt(in.impulse));
            // Bullet applies the axis factors to forces and impulses itself, but not in
            // setLinearVelocity, so frozen axes are masked here.
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(in.velocityChange) * lin);
            b.applyTorque(ToBt(in.torque));
            b.applyTorqueImpulse(ToBt(in.torqueImpulse));
            btVector3 angularAccel = ToBt(in.angularAcceleration);
            if (!angularAccel.isZero()) {
                // Torque that gives this angular acceleration whatever the inertia.
                btMatrix3x3 inertia = b.getInvInertiaTensorWorld();
                if (inertia.determinant() != 0) b.applyTorque(inertia.inverse() * angularAccel);
            }
            b.setAngularVelocity(b.getAngularVelocity() + ToBt(in.angularVelocityChange) * ang);
        }
    }
    in = Rigidbody::Pending{};
}

void World::writeBack(BodyProxy& p, float dt) {
    Rigidbody& rb = *p.rb;
    btRigidBody& b = *p.body;
    if (!p.kinematic) {
        // Drag takes off a share of the speed: 2 at a step of 0.02 keeps 0.96. The floor of 0
        // makes a huge drag stop the body instead of reversing it.
        const float keep = std::max(0.0f, 1.0f - rb.drag * dt);
        const float keepAngular = std::max(0.0f, 1.0f - rb.angularDrag * dt);
        if (keep != 1.0f) b.setLinearVelocity(b.getLinearVelocity() * keep);
        if (keepAngular != 1.0f) b.setAngularVelocity(b.getAngularVelocity() * keepAngular);
        rb.velocity = FromBt(b.getLinearVelocity());
        rb.angularVelocity = FromBt(b.getAngularVelocity());
        p.writtenVelocity = rb.velocity;
        p.writtenAngularVelocity = rb.angularVelocity;
    }
    const btTransform& x = b.getWorldTransform();
    const Vector3 pos = FromBt(x.getOrigin());
    const Quaternion rot = glm::normalize(FromBt(x.getRotation()));
    if (pos == p.writtenPosition && rot == p.writtenRotation) return;
    Transform* t = rb.transform();
    t->setPosition(pos);
    t->setRotation(rot);
    // What the Transform reads back, so that rounding through a parent is not taken for a move.
    p.writtenPosition = t->position();
    p.writtenRotation = t->rotation();
}

void World::Step(float dt) {
    if (dt <= 0) return;
    Sync();
    for (auto& b : bodies_) applyPending(*b);
    // Zero substeps makes Bullet advance by exactly dt in one go; Frame does the dividing into
    // fixed steps.
    world_->stepSimulation(dt, 0, dt);
    for (auto& b : bodies_) writeBack(*b, dt);

    std::map<PairKey, Pair> now = collectPairs();
    std::vector<Event> events;
    for (auto& [key, pair] : pairs_)
        if (!now.count(key)) events.push_back({key.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, pair});
    for (auto& [key, pair] : now) {
        // A solid touch that lasts sends nothing more until it ends, while a trigger gets a stay
        // on each later step.
        if (!pairs_.count(key)) events.push_back({key.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, pair});
        else if (key.trigger) events.push_back({EventKind::TriggerStay, pair});
    }
    // Stored before the handlers run, so a collider removed by one is also struck from the new
    // pairs.
    pairs_ = std::move(now);
    dispatch(events);
}

void World::Frame() {
    const double now = Time::timeAsDouble();
    const double dt = Time::fixedDeltaTime();
    int steps = 0;
    // With a step of 0.02, a clock at 1.00 and now at 1.05, steps run to 1.02 and 1.04 and the
    // remaining 0.01 waits for the next frame. The 1e-9 keeps rounding from delaying a step that
    // is due.
    while (simulatedTime_ + dt <= now + 1e-9) {
        if (steps == Physics::kMaxStepsPerFrame) {
            // A stall of 0.5 s at 0.02 runs 8 steps, 0.16 s, and drops the other 0.34 s.
            simulatedTime_ = now;  // a long stall is not caught up: the game would only fall behind
            break;
        }
        Step(static_cast<float>(dt));
        simulatedTime_ += dt;
        ++steps;
    }
}

}  // namespace engine::physics
