#pragma once
// Base of every behaviour. The engine calls the hooks below at fixed moments of the frame:
// Awake and OnEnable when the object first becomes live, Start once before the component's
// first Update, then Update / LateUpdate every frame while enabled on an active object.
// Only components that override a per-frame hook are ticked.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/sched/scheduler.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class FieldVisitor;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- hooks ---------------------------------------------------------------------------------
    // Frame order: input, scene activation, pending Starts, physics (trigger and collision
    // hooks), Update, due invokes and coroutines, tweens, LateUpdate, visibility, rendering with
    // OnGUI, end-of-frame coroutines, then the destructions queued during the frame.
    //
    // When the object first becomes active, after its scene or template is fully built (so every
    // object of that tree exists and can be looked up); also for a component added to a live object.
    virtual void Awake() {}
    // Each time the component becomes enabled on an active object; right after Awake the first time.
    virtual void OnEnable() {}
    // Once, before the component's first Update: at the next pending-Starts step (before
    // physics) after it is first enabled on an active object, so a scene activated this frame
    // starts this frame. Every component awoken with it has had its Awake.
    virtual void Start() {}
    // Every frame while enabled on an active object, after physics. Components started during
    // this frame's Update loop tick from the next frame on.
    virtual void Update() {}
    // Every frame like Update, after the coroutines and tweens of the frame have moved things:
    // for what follows them (cameras, labels over objects).
    virtual void LateUpdate() {}
    // While drawing the immediate-mode GUI of this frame.
    virtual void OnGUI() {}
    // When the component is disabled or its object deactivated (only if OnEnable was sent), and
    // before OnDestroy; the object and its components still exist.
    virtual void OnDisable() {}
    // When the component or its object is destroyed (only if it was awoken), at the end of the
    // frame; every component of the object has had its OnDisable, its children still exist.
    virtual void OnDestroy() {}
    // After a physics step, for the colliders of this object and of its rigid body's object;
    // sent to disabled components too, so that a contact can enable one.
    virtual void OnTriggerEnter(Collider*) {}
    // Every physics step while the overlap lasts.
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    // After LateUpdate, when a renderer of this object comes into or leaves the view of every
    // camera (culling); sent to awoken components that are not being destroyed.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // A press and release on this object's own collider.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}
    // When the application quits, to every awoken component of the loaded scenes, before the
    // scenes are torn down (OnDisable and OnDestroy follow).
    virtual void OnApplicationQuit() {}
    // When the window is minimised (true) or restored (false), or a script changes the focus;
    // to every awoken component of the active objects, between frames.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // When the window gains or loses the focus; to the same components as OnApplicationPause.
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // --- scheduling ------------------------------------------------------------------------------
    // When they stop:
    // - Deactivating the object stops its components' coroutines; their invokes go on.
    // - Disabling a component stops neither: it only stops Update and LateUpdate.
    // - Destroying the component or its object stops both, right after OnDestroy.
    // - StartCoroutine on an inactive object is refused (a warning in the log).
    // Invokes run after Update in the order they fall due; coroutines resume right after them
    // (or at the end of the frame, for those waiting for it).
    template <typename C>
    void Invoke(void (C::*fn)(), float delay) {
        auto* self = static_cast<C*>(this);
        Scheduler::Get().AddInvoke(this, InvokeKey::Of(fn), [self, fn] { (self->*fn)(); }, delay, -1);
    }
    template <typename C>
    void InvokeRepeating(void (C::*fn)(), float delay, float repeatRate) {
        auto* self = static_cast<C*>(this);
        Scheduler::Get().AddInvoke(this, InvokeKey::Of(fn), [self, fn] { (self->*fn)(); }, delay,
                                   repeatRate < 0 ? 0 : repeatRate);
    }
    template <typename C>
    void CancelInvoke(void (C::*fn)()) { Scheduler::Get().CancelInvoke(this, InvokeKey::Of(fn)); }
    void CancelInvoke() { Scheduler::Get().CancelInvoke(this); }
    template <typename C>
    bool IsInvoking(void (C::*fn)()) const { return Scheduler::Get().IsInvoking(this, InvokeKey::Of(fn)); }
    bool IsInvoking() const { return Scheduler::Get().IsInvoking(this); }

    // Refused (with a log line) when the object is inactive.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle) { Scheduler::Get().StopCoroutine(handle); }
    void StopAllCoroutines() { Scheduler::Get().StopAllCoroutines(this); }

    // --- look-ups on the own object ---------------------------------------------------------------
    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // --- engine-facing -------------------------------------------------------------------------
    // Class name without namespace, as dumps show it.
    std::string TypeName() const;
    std::string DebugName() const override;
    // The component's one field list (engine/core/fields.h): what dumps show and clones keep.
    virtual void VisitFields(FieldVisitor&) const {}
    // Takes the fields a clone keeps from `original`, a component of the same type.
    void CopyFieldsFrom(const Component& original);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // Which per-frame hooks this type overrides (set by AddComponent).
    struct TickFlags {
        bool update = false, lateUpdate = false, gui = false;
    };
    const TickFlags& tickFlags() const { return tick_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableNotified_ = false;  // OnEnable sent and no OnDisable since
    TickFlags tick_;
};

}  // namespace engine
