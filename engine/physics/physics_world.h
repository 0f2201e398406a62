#pragma once
// The Bullet world behind the physics components: made on every boot by InstallPhysics and
// dropped with the engine. It owns every Bullet object; components only register and unregister,
// and each step it brings the Bullet side to what the components and Transforms say.
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::physics {

// Broadphase groups. Which of them meet is fixed in physics_world.cpp: static colliders and
// static triggers never meet each other or kinematic bodies' solid colliders, but every kind of
// trigger meets every mover.
enum Group : int {
    kStatic = 1,
    kStaticTrigger = 2,
    kDynamic = 4,
    kKinematic = 8,
    kBodyTrigger = 16,  // a trigger collider that moves with a rigid body
    kCharacter = 32,
};
int MaskOf(int group);

struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
};
// nullptr when the shape has nothing to collide with (a mesh collider without triangles).
std::unique_ptr<ShapeHolder> BuildShape(const ColliderShape& shape, const Vector3& scale);

struct BodyProxy;

struct ColliderProxy {
    Collider* collider = nullptr;
    bool isController = false;
    // What the Bullet side was built from.
    ColliderShape builtShape;
    Vector3 builtScale{0, 0, 0};
    std::unique_ptr<ShapeHolder> holder;
    // A collider that is not a solid part of a body is an object of its own.
    std::unique_ptr<btCollisionObject> object;
    int objectGroup = 0;
    Vector3 placedPosition{0, 0, 0};
    Quaternion placedRotation{1, 0, 0, 0};
    BodyProxy* body = nullptr;  // as of the last sync
    bool trigger = false;       // as of the last sync
};

struct BodyChild {
    ColliderProxy* proxy = nullptr;
    ShapeHolder* holder = nullptr;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool operator==(const BodyChild&) const = default;
};

struct BodyProxy {
    Rigidbody* rb = nullptr;
    const GameObject* holder = nullptr;  // the object the Rigidbody sits on
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<BodyChild> children;
    std::vector<BodyChild> wanted;  // filled during a sync
    bool inWorld = false;
    bool kinematic = false;
    float mass = 0;
    // Last values written to the component and its Transform: a difference is the game's change.
    Vector3 writtenPosition{0, 0, 0};
    Quaternion writtenRotation{1, 0, 0, 0};
    Vector3 writtenVelocity{0, 0, 0};
    Vector3 writtenAngularVelocity{0, 0, 0};
};

struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vector3 normal{0, 0, 0};
};

class World {
public:
    static World* current();
    static void Create();
    static void Destroy();
    ~World();

    void Add(Collider* c);
    void Remove(Collider* c);
    bool IsRegistered(const Collider* c) const { return colliderIndex_.count(c) != 0; }
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    Rigidbody* AttachedBody(const Collider* c) const;
    btRigidBody* BulletBody(const Rigidbody* rb) const;

    // The stage: as many fixed steps as the frame's time calls for.
    void Frame();
    void Step(float dt);
    void Sync();

    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask);
    // Controller capsule centre and its sweep against solid colliders.
    Vector3 ControllerCentre(const CharacterController* cc) const;
    SweepHit SweepController(CharacterController* cc, const Vector3& from, const Vector3& to);
    void PlaceController(CharacterController* cc);
    // The nearest solid surface on a segment, skipping the controller itself.
    SweepHit RaySolid(CharacterController* cc, const Vector3& from, const Vector3& to);

    Ref<GameObject> pressed;  // the object of the last pointer press

private:
    World();
    struct PairKey {
        int a = 0, b = 0;  // instance ids, a < b
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        Ref<Collider> aliveA, aliveB;
        std::vector<ContactPoint> contacts;  // normals point towards a
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Pair pair;
    };

    ColliderProxy* proxyOf(const Collider* c) const;
    BodyProxy* bodyProxyOf(const Rigidbody* rb) const;
    BodyProxy* findBody(const Collider* c, Vector3& relPosition, Quaternion& relRotation) const;
    // The nearest registered Rigidbody on the collider's object or above it, and its object.
    Rigidbody* bodyAbove(const Collider* c, const GameObject*& holder) const;
    void syncBody(BodyProxy& p);
    void syncCollider(ColliderProxy& p);
    void rebuildBody(BodyProxy& p);
    void addBodyToWorld(BodyProxy& p);
    void removeStandalone(ColliderProxy& p);
    void detachFromBody(ColliderProxy& p);
    void applyPending(BodyProxy& p);
    void writeBack(BodyProxy& p, float dt);
    ColliderProxy* resolve(const btCollisionObject* o, int childIndex) const;
    // Whether a controller's sweep passes through a collision object (its excludeLayers).
    std::function<bool(const btCollisionObject*)> passesThrough(const CharacterController* cc) const;
    std::map<PairKey, Pair> collectPairs() const;
    void dispatch(const std::vector<Event>& events);
    void deliver(EventKind kind, Collider* receiver, Collider* other, const std::vector<ContactPoint>& contacts,
                 bool flipNormals);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::unordered_map<const Collider*, size_t> colliderIndex_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::unordered_map<const Rigidbody*, size_t> bodyIndex_;
    // How many registered bodies each object carries: most objects carry none, and a collider's
    // walk up its parents asks this before it looks through an object's components.
    std::unordered_map<const GameObject*, int> bodyHolders_;
    uint64_t syncPass_ = 0;  // the transform pass of the running sync
    std::vector<std::unique_ptr<ShapeHolder>> retired_;
    std::map<PairKey, Pair> pairs_;
    double simulatedTime_ = 0;
};

}  // namespace engine::physics
