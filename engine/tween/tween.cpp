/*
 * Builds each kind of tween and hands it to the manager that runs it. The public factories are
 * thin: they fix a property, an axis or a space and pass on to a few file-local helpers, which
 * refuse unusable arguments with a logged error and an empty handle. What passes ends in add,
 * which sets duration and target before the core goes to TweenManager. No start value is read
 * here, so settings chained onto the returned handle still count. Installing the frame stage is
 * separate and has to come before the engine boots.
 */
#include "engine/tween/tween.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <memory>

namespace engine {

// Hands Services a named pair of callbacks: the first empties the manager, adds the stage and only
// then marks it installed; the second empties it again and takes the mark back. While the mark is
// off, TweenManager::Add logs that tweens will not advance.
void InstallTweens() {
    Services::Add({"tweens",
                   [] {
                       TweenManager& tweens = TweenManager::Get();
                       tweens.Clear();
                       // Both clocks go in because the choice is made per tween: Step takes the
                       // unscaled one for tweens with `unscaled` set.
                       Engine::Get().AddStage(Stage::Tweens,
                                              [] { TweenManager::Get().Step(Time::deltaTime(), Time::unscaledDeltaTime()); });
                       tweens.SetInstalled(true);
                   },
                   [] {
                       TweenManager::Get().Clear();
                       TweenManager::Get().SetInstalled(false);
                   }});
}

namespace {
// A negative duration is stored as 0, so -0.5 gives a tween of no length. The number is read as
// units per second if the handle later calls SetSpeedBased. Duration and target must be set before
// the move into Add, since `core` is empty afterwards. A null target leaves the tween unbound.
TweenHandle add(std::unique_ptr<TweenCore> core, float duration, Object* target) {
    if (duration < 0) {
        Log::Warningf("Tween duration {} is negative; using 0", duration);
        duration = 0;
    }
    core->duration = duration;
    core->setTarget(target);
    return TweenHandle(TweenManager::Get().Add(std::move(core)));
}

// True tells the caller to return an empty handle; its id has generation 0, which Find does not
// resolve. `what` is the public name, so the log points at the call the game made.
bool refuseNull(const void* p, const char* what) {
    if (p) return false;
    Log::Errorf("Tween::{} on a missing target; no tween started", what);
    return true;
}

// `axis` -1 tweens the whole vector, 0 to 2 a single component. The transform doubles as the
// target, which is what ends the tween when the transform is destroyed.
TweenHandle vectorTween(Transform* t, TransformProperty property, Vector3 to, int axis, float duration,
                        const char* what) {
    if (refuseNull(t, what)) return {};
    return add(std::make_unique<TransformVectorTween>(t, property, to, axis), duration, t);
}

// MoveY to 5 becomes the vector (0, 5, 0) with axis 1. The zeros are only fillers: with an axis
// given, the speed-based distance is measured on that component alone.
TweenHandle axisTween(Transform* t, TransformProperty property, int axis, float to, float duration,
                      const char* what) {
    Vector3 v{0, 0, 0};
    v[axis] = to;
    return vectorTween(t, property, v, axis, duration, what);
}

// Calling an empty std::function throws, so both are checked now instead of failing in a later
// step. A null `owner` is accepted and means an unbound tween.
template <typename T>
TweenHandle getSet(std::function<T()> getter, std::function<void(T)> setter, T to, float duration,
                   Object* owner, const char* what) {
    if (!getter || !setter) {
        Log::Errorf("Tween::{} needs a getter and a setter; no tween started", what);
        return {};
    }
    return add(std::make_unique<GetSetTween<T>>(std::move(getter), std::move(setter), to), duration, owner);
}
}  // namespace

TweenHandle Tween::Move(Transform* t, const Vector3& to, float d) {
    return vectorTween(t, TransformProperty::Position, to, -1, d, "Move");
}
TweenHandle Tween::MoveX(Transform* t, float to, float d) { return axisTween(t, TransformProperty::Position, 0, to, d, "MoveX"); }
TweenHandle Tween::MoveY(Transform* t, float to, float d) { return axisTween(t, TransformProperty::Position, 1, to, d, "MoveY"); }
TweenHandle Tween::MoveZ(Transform* t, float to, float d) { return axisTween(t, TransformProperty::Position, 2, to, d, "MoveZ"); }

TweenHandle Tween::LocalMove(Transform* t, const Vector3& to, float d) {
    return vectorTween(t, TransformProperty::LocalPosition, to, -1, d, "LocalMove");
}
TweenHandle Tween::LocalMoveX(Transform* t, float to, float d) {
    return axisTween(t, TransformProperty::LocalPosition, 0, to, d, "LocalMoveX");
}
TweenHandle Tween::LocalMoveY(Transform* t, float to, float d) {
    return axisTween(t, TransformProperty::LocalPosition, 1, to, d, "LocalMoveY");
}
TweenHandle Tween::LocalMoveZ(Transform* t, float to, float d) {
    return axisTween(t, TransformProperty::LocalPosition, 2, to, d, "LocalMoveZ");
}

TweenHandle Tween::Scale(Transform* t, const Vector3& to, float d) {
    return vectorTween(t, TransformProperty::LocalScale, to, -1, d, "Scale");
}
TweenHandle Tween::Scale(Transform* t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }

TweenHandle Tween::Rotate(Transform* t, const Vector3& toEuler, float d, RotateMode mode) {
    if (refuseNull(t, "Rotate")) return {};
    return add(std::make_unique<RotationTween>(t, false, toEuler, mode), d, t);
}

TweenHandle Tween::LocalRotate(Transform* t, const Vector3& toEuler, float d, RotateMode mode) {
    if (refuseNull(t, "LocalRotate")) return {};
    return add(std::make_unique<RotationTween>(t, true, toEuler, mode), d, t);
}

TweenHandle Tween::LookAt(Transform* t, const Vector3& point, float d, AxisConstraint constraint) {
    if (refuseNull(t, "LookAt")) return {};
    return add(std::make_unique<LookAtTween>(t, point, constraint), d, t);
}

namespace {
// One way-point is enough, because the position at the start is put in front of the list once the
// tween captures it.
TweenHandle pathTween(Transform* t, bool local, std::vector<Vector3> waypoints, float d,
                      const PathOptions& o, const char* what) {
    if (refuseNull(t, what)) return {};
    if (waypoints.empty()) {
        Log::Errorf("Tween::{} without way-points; no tween started", what);
        return {};
    }
    return add(std::make_unique<PathTween>(t, local, std::move(waypoints), o.type, o.resolution, o.lookAhead), d, t);
}
}  // namespace

TweenHandle Tween::Path(Transform* t, std::vector<Vector3> waypoints, float d, const PathOptions& o) {
    return pathTween(t, false, std::move(waypoints), d, o, "Path");
}

TweenHandle Tween::LocalPath(Transform* t, std::vector<Vector3> waypoints, float d, const PathOptions& o) {
    return pathTween(t, true, std::move(waypoints), d, o, "LocalPath");
}

TweenHandle Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    return getSet<float>(std::move(getter), std::move(setter), to, d, nullptr, "Float");
}

TweenHandle Tween::Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter,
                         float to, float d) {
    // A null owner is refused here because getSet would take it for an unbound tween, which no
    // object's destruction stops.
    if (refuseNull(owner, "Float")) return {};
    return getSet<float>(std::move(getter), std::move(setter), to, d, owner, "Float");
}

// `value` has to live as long as `owner`: the lambdas keep a raw pointer to it, and the liveness
// check on the owner is what keeps a step from writing through it after destruction.
TweenHandle Tween::Float(Object* owner, float& value, float to, float d) {
    if (refuseNull(owner, "Float")) return {};
    float* field = &value;
    return getSet<float>([field] { return *field; }, [field](float v) { *field = v; }, to, d, owner, "Float");
}

TweenHandle Tween::Vector(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                          const Vector3& to, float d) {
    return getSet<Vector3>(std::move(getter), std::move(setter), to, d, nullptr, "Vector");
}

TweenHandle Tween::Color(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                         const engine::Color& to, float d) {
    return getSet<engine::Color>(std::move(getter), std::move(setter), to, d, nullptr, "Color");
}

TweenHandle Tween::Alpha(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                         float to, float d) {
    // This check can't be left to getSet: the lambdas below are never empty, even when they wrap
    // an empty function.
    if (!getter || !setter) {
        Log::Error("Tween::Alpha needs a getter and a setter; no tween started");
        return {};
    }
    auto readAlpha = [getter] { return getter().a; };
    // Reads the colour again on each write, so changes made to red, green or blue while the tween
    // runs are kept.
    auto writeAlpha = [getter, setter](float a) {
        engine::Color c = getter();
        c.a = a;
        setter(c);
    };
    return getSet<float>(readAlpha, writeAlpha, to, d, nullptr, "Alpha");
}

int Tween::KillTweensOf(const Object* target, bool complete) {
    return TweenManager::Get().KillTweensOf(target, complete);
}
int Tween::KillAll(bool complete) { return TweenManager::Get().KillAll(complete); }
int Tween::CountTweensOf(const Object* target) { return TweenManager::Get().CountTweensOf(target); }
int Tween::ActiveCount() { return TweenManager::Get().ActiveCount(); }

}  // namespace engine
