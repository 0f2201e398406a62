#pragma once
// The tweening library: values that move from where they are to an end value over a duration
// (or at a speed), with an ease, delay, loops and callbacks, advanced once per frame after the
// coroutines. Each factory returns a TweenHandle to finish the set-up in a chain:
//
//   Tween::Move(transform, target, 0.5f).SetEase(Ease::OutQuad).SetDelay(0.2f).OnComplete([this] { Next(); });
//   Tween::Float([this] { return alpha; }, [this](float v) { alpha = v; }, 0.0f, 1.0f).SetSpeedBased();
//
// Semantics: the start value is read when the tween starts (after its delay). A tween created
// before the tween stage of a frame advances in that frame; one created during the stage (in a
// callback) first advances in the next frame. The last step sets the end value exactly, then the
// completion callback runs. A tween bound to a target (transform tweens always, others through
// SetTarget or an owner) stops silently once the target is destroyed. Without an ease set, the
// default ease (kDefaultEase, out-quad) applies; tweens are auto-killed when they end.
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/value_tweens.h"
#include "engine/tween/waypoint_path.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine {

// Registers the tween stage in every Runtime::Boot (idempotent). Call before booting.
void InstallTweens();

struct PathOptions {
    PathType type = PathType::CatmullRom;
    int resolution = 10;             // chords per segment used to measure the path
    std::optional<float> lookAhead;  // face the point this fraction of the path ahead
};

class Tween {
public:
    // --- transforms ------------------------------------------------------------------------------
    static TweenHandle Move(Transform* t, const Vector3& to, float duration);
    static TweenHandle MoveX(Transform* t, float to, float duration);
    static TweenHandle MoveY(Transform* t, float to, float duration);
    static TweenHandle MoveZ(Transform* t, float to, float duration);
    static TweenHandle LocalMove(Transform* t, const Vector3& to, float duration);
    static TweenHandle LocalMoveX(Transform* t, float to, float duration);
    static TweenHandle LocalMoveY(Transform* t, float to, float duration);
    static TweenHandle LocalMoveZ(Transform* t, float to, float duration);
    // To euler angles in degrees (world / local rotation).
    static TweenHandle Rotate(Transform* t, const Vector3& toEuler, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform* t, const Vector3& toEuler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    // Turns the shortest way to face `point` (as seen when the tween starts).
    static TweenHandle LookAt(Transform* t, const Vector3& point, float duration,
                              AxisConstraint constraint = AxisConstraint::None);
    // The local scale.
    static TweenHandle Scale(Transform* t, const Vector3& to, float duration);
    static TweenHandle Scale(Transform* t, float to, float duration);
    // Through `waypoints` from the position at the start (world / local), at constant speed.
    static TweenHandle Path(Transform* t, std::vector<Vector3> waypoints, float duration,
                            const PathOptions& options = {});
    static TweenHandle LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                                 const PathOptions& options = {});

    // --- any value through a getter and a setter (light intensity, volume, widget alpha, ...) ---
    // Bind them to their owner with SetTarget, or use the overloads that take the owner.
    static TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                             float duration);
    static TweenHandle Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter,
                             float to, float duration);
    // A field of `owner`: the tween stops when the owner is destroyed, so it never writes a dead field.
    static TweenHandle Float(Object* owner, float& value, float to, float duration);
    static TweenHandle Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                              const Vector3& to, float duration);
    static TweenHandle Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                             const engine::Color& to, float duration);
    // Only the alpha of a colour.
    static TweenHandle Alpha(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                             float to, float duration);

    // --- by target --------------------------------------------------------------------------------
    // Kills the tweens bound to exactly this object (a transform's tweens are bound to the
    // transform, not to its game object). Returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int CountTweensOf(const Object* target);
    static bool IsTweening(const Object* target) { return CountTweensOf(target) > 0; }
    static int ActiveCount();
};

}  // namespace engine
