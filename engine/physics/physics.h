#pragma once
// Scene queries and settings of the physics world. The world steps in Stage::Physics (after the
// pending Starts, before Update) at Time::fixedDeltaTime, as many steps as the frame time calls
// for, at most kMaxStepsPerFrame; events go out after each step.
#include "engine/math/mathf.h"
#include "engine/math/ray.h"
#include "engine/physics/physics_types.h"

#include <vector>

namespace engine {

class Physics {
public:
    static inline Vector3 gravity{0, -9.81f, 0};
    static constexpr int kMaxStepsPerFrame = 8;

    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // Nearest non-trigger collider along the ray whose object's layer is in layerMask.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers);
    // Every such collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers);

    // Taps on 3D objects: the input layer casts the pointer's ray on press; the object of the
    // nearest collider hit gets OnPointerDown, and the same object gets OnPointerUp on release
    // (wherever the pointer is then). Returns the pressed object, or nullptr.
    static GameObject* PointerDown(const Ray& ray, int layerMask = DefaultRaycastLayers);
    static void PointerUp();

    // Brings colliders to their Transforms now (queries do this themselves).
    static void SyncTransforms();
    // One step of `step` seconds now, events included (benchmarks, tools).
    static void Simulate(float step);
};

// Installs the physics world on every Runtime::Boot (idempotent). Call before booting.
void InstallPhysics();

}  // namespace engine
