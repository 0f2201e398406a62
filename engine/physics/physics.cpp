/*
 * Passes ray casts, pointer presses and stepping on to the current physics world, and registers
 * the service that makes and destroys that world. Without a world the queries return nothing and
 * the other calls have no effect. A press stores the object it hit in the world and the release
 * reads it back, so PointerUp depends on an earlier PointerDown.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

physics::World* world() { return physics::World::current(); }
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // The list comes sorted nearest first, so its front is the answer; on a miss `hit` keeps
    // whatever the caller had in it.
    auto hits = RaycastAll(origin, direction, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask) {
    if (!world()) return {};
    return world()->RaycastAll(origin, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

namespace {
template <typename Hook>
void sendPointer(GameObject* o, Hook hook) {
    // The targets are gathered first because a hook may add or destroy components, and each is
    // checked again just before its turn.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c && c->awoken() && c->isActiveAndEnabled() && !c->destroyPending()) hook(c);
    }
}
}  // namespace

GameObject* Physics::PointerDown(const Ray& ray, int layerMask) {
    if (!world()) return nullptr;
    // Cleared before the cast, so a press that misses leaves no older object for the release.
    world()->pressed = nullptr;
    RaycastHit hit;
    if (!Raycast(ray, hit, Mathf::Infinity, layerMask)) return nullptr;
    GameObject* o = hit.collider->gameObject();
    world()->pressed = o;
    sendPointer(o, [](Component* c) { c->OnPointerDown(); });
    return o;
}

void Physics::PointerUp() {
    if (!world()) return;
    GameObject* o = world()->pressed.get();
    world()->pressed = nullptr;
    if (o && o->activeInHierarchy() && !o->destroyPending()) sendPointer(o, [](Component* c) { c->OnPointerUp(); });
}

void Physics::SyncTransforms() {
    if (world()) world()->Sync();
}

void Physics::Simulate(float step) {
    // Frame's clock is not advanced by this, so its own steps still come on top.
    if (world()) world()->Step(step);
}

void InstallPhysics() {
    Services::Add({"physics",
                   [] {
                       // Gravity is a static that outlives a run, so each start puts the default
                       // back.
                       Physics::gravity = kDefaultGravity;
                       physics::World::Create();
                       Engine::Get().AddStage(Stage::Physics, [] {
                           if (world()) world()->Frame();
                       });
                   },
                   [] { physics::World::Destroy(); }});
}

}  // namespace engine
