#pragma once
// Plays an AnimatorController on its object: keeps the parameter values, the current state and
// the cross-fade to the next, and poses the parts the clips name. Animators advance once per frame
// in Stage::Tweens (after Update, coroutines and invokes, before LateUpdate, so LateUpdate may
// still adjust a pose) by the scaled frame time.
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Transform;

struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    // Passes through the state so far: the whole part counts loops (it also grows past 1 for a
    // clip that does not loop and holds its last pose).
    float normalizedTime = 0;
    float length = 0;  // seconds of one pass
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
    bool IsTag(const std::string& t) const { return tag == t; }
};

class Animator : public Component {
public:
    ~Animator() override;

    float speed = 1;

    // Starts over in the controller's default state with default parameter values; problems of
    // the controller are logged once here.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    // Stays set until a transition that tests it fires (which consumes it) or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;  // triggers too

    // Jumps to the state now, without blending (layer is ignored: one layer).
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
    // Blends into the state over `seconds`.
    void CrossFade(const std::string& stateName, float seconds);
    bool HasState(const std::string& stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Adds an event to the named clip of the controller (shared by every Animator playing it).
    bool AddEvent(const std::string& clipName, float normalizedTime, std::string functionName);

    // One frame of `dt` seconds; the animation stage calls it for every enabled Animator.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) const override;

private:
    struct Value {
        AnimatorControllerParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        const AnimatorState* state = nullptr;
        float seconds = 0;  // playback time, unbounded
        bool fresh = true;  // events at time 0 still due
        float normalized() const { return state ? seconds / state->length() : 0; }
    };
    struct Binding {
        Ref<Transform> target;
        bool missing = false;
        Vector3 restVector{0, 0, 0};
        Quaternion restRotation{1, 0, 0, 0};
    };
    using BindingKey = std::pair<std::string, AnimatedProperty>;

    void restart();
    void adoptController(const std::shared_ptr<AnimatorController>& controller);
    Value* parameter(const std::string& name, AnimatorControllerParameterType type, const char* op);
    const Value* parameter(const std::string& name) const;
    AnimatorStateInfo info(const Playing& p) const;
    bool conditionsHold(const AnimatorStateTransition& t) const;
    const AnimatorStateTransition* chooseTransition(float before, float after) const;
    void begin(const AnimatorState* target, float seconds, float normalizedTime);
    bool advance(Playing& p, float dt);
    void pose();
    Binding* bind(const BindingKey& key);

    std::shared_ptr<AnimatorController> controller_;
    std::map<std::string, Value> values_;
    Playing current_;
    Playing next_;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    bool entered_ = false;
    bool resetOnEnable_ = false;
    std::map<BindingKey, Binding> bindings_;
};

// Installs the animation stage on every Runtime::Boot (idempotent). Call before booting.
void InstallAnimation();

}  // namespace engine
