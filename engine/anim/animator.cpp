/*
 * Runs state machines of clips frame by frame. Enabled components register in a static list, which
 * one engine stage walks, calling Tick with the frame time. Tick moves the playback times on,
 * sends the clip events passed on the way, finishes a running fade or looks for a transition, and
 * last writes the blended pose to the transforms. Event handlers and state callbacks run in the
 * middle of this and may swap the controller, disable the component or destroy it, so Tick checks
 * for that before going on. State pointers point into the shared controller, which must outlive
 * them.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_events.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Limits one event per advance: after a 60 second hitch, a one second loop sends its event 16
// times, not 60.
constexpr int kMaxEventRepeatsPerFrame = 16;

// Holds raw pointers, so both OnDisable and the destructor must take the component out.
std::vector<Animator*>& animators() {
    static std::vector<Animator*> list;
    return list;
}

void tickAll() {
    // Ticks from a copy, since handlers may enable, disable or destroy animators and so change the
    // list. An animator destroyed or disabled by an earlier one in the same frame is skipped.
    std::vector<Ref<Animator>> list(animators().begin(), animators().end());
    const float dt = Time::deltaTime();
    for (auto& ref : list)
        if (Animator* a = ref.get(); a && a->isActiveAndEnabled()) a->Tick(dt);
}
}  // namespace

Animator::~Animator() { std::erase(animators(), this); }

void Animator::OnEnable() {
    if (std::find(animators().begin(), animators().end(), this) == animators().end()) animators().push_back(this);
    if (resetOnEnable_) {
        resetOnEnable_ = false;
        restart();
    }
}

void Animator::OnDisable() {
    std::erase(animators(), this);
    // Switching the component off pauses it; switching the object off starts it over.
    if (!gameObject()->activeInHierarchy()) resetOnEnable_ = true;
}

void Animator::VisitFields(FieldVisitor& v) const {
    v.Keep(speed);
    // Must come before values_: adopting the controller resets the parameters to their defaults,
    // and the kept values then have to overwrite those.
    v.Keep(controller_, *this, &Animator::adoptController);
    v.Keep(values_);
}

// A clone enters the original's controller afresh (its parameters follow right after).
void Animator::adoptController(const std::shared_ptr<AnimatorController>& controller) {
    if (controller) SetController(controller);
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Problems are only reported; the controller is used all the same. bindings_ also survives the
    // change, so parts keep the rest pose recorded when they were first animated.
    if (controller_)
        for (const std::string& p : controller_->Problems())
            Log::Errorf("Animator '{}', controller '{}': {}", name(), controller_->name(), p);
    restart();
}

void Animator::restart() {
    values_.clear();
    current_ = {};
    next_ = {};
    // Leaves the default state's onEnter pending; the next Tick calls it, unless begin moves to
    // another state first.
    entered_ = false;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) values_[p.name] = {p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    current_.state = controller_->defaultState();
}

// --- parameters ----------------------------------------------------------------------------------

Animator::Value* Animator::parameter(const std::string& param, AnimatorControllerParameterType type, const char* op) {
    auto it = values_.find(param);
    if (it == values_.end()) {
        Log::Warningf("Animator '{}': {} of parameter '{}', which does not exist", name(), op, param);
        return nullptr;
    }
    // Bool and Trigger share the field b, so the setters accept either for the other. Int and
    // Float must match exactly.
    const bool flag = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
    const bool isFlag = it->second.type == AnimatorControllerParameterType::Bool ||
                        it->second.type == AnimatorControllerParameterType::Trigger;
    if (flag ? !isFlag : it->second.type != type) {
        Log::Warningf("Animator '{}': {} of parameter '{}', which is of another type", name(), op, param);
        return nullptr;
    }
    return &it->second;
}

// The getters and conditions use this lookup, which neither warns nor checks the type. An unknown
// name reads as 0 or false, and GetInteger on a Float parameter returns its i field, not the
// rounded float.
const Animator::Value* Animator::parameter(const std::string& param) const {
    auto it = values_.find(param);
    return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetInteger(const std::string& n, int v) {
    if (Value* p = parameter(n, AnimatorControllerParameterType::Int, "SetInteger")) p->i = v;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (Value* p = parameter(n, AnimatorControllerParameterType::Float, "SetFloat")) p->f = v;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (Value* p = parameter(n, AnimatorControllerParameterType::Bool, "SetBool")) p->b = v;
}
void Animator::SetTrigger(const std::string& n) {
    if (Value* p = parameter(n, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (Value* p = parameter(n, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}
int Animator::GetInteger(const std::string& n) const {
    const Value* p = parameter(n);
    return p ? p->i : 0;
}
float Animator::GetFloat(const std::string& n) const {
    const Value* p = parameter(n);
    return p ? p->f : 0;
}
bool Animator::GetBool(const std::string& n) const {
    const Value* p = parameter(n);
    return p && p->b;
}

// --- states --------------------------------------------------------------------------------------

AnimatorStateInfo Animator::info(const Playing& p) const {
    AnimatorStateInfo i;
    // Without a state, as for the next state outside a fade, the result keeps its defaults: empty
    // name, time 0.
    if (!p.state) return i;
    i.name = p.state->name;
    i.tag = p.state->tag;
    i.normalizedTime = p.normalized();
    i.length = p.state->length();
    i.speed = p.state->speed;
    i.loop = p.state->clip && p.state->clip->loop();
    return i;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return info(current_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const { return info(next_); }
bool Animator::IsInTransition(int) const { return next_.state != nullptr; }
bool Animator::HasState(const std::string& s) const { return controller_ && controller_->FindState(s); }

bool Animator::AddEvent(const std::string& clipName, float normalizedTime, std::string functionName) {
    auto clip = controller_ ? controller_->FindClip(clipName) : nullptr;
    if (!clip) {
        Log::Errorf("Animator '{}': no clip '{}' for event '{}'", name(), clipName, functionName);
        return false;
    }
    clip->AddEvent(normalizedTime, std::move(functionName));
    return true;
}

void Animator::Play(const std::string& stateName, int, float normalizedTime) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warningf("Animator '{}': Play of unknown state '{}'", name(), stateName);
        return;
    }
    begin(s, 0, normalizedTime);
}

void Animator::CrossFade(const std::string& stateName, float seconds) {
    const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warningf("Animator '{}': CrossFade to unknown state '{}'", name(), stateName);
        return;
    }
    begin(s, seconds, 0);
}

// Leaves the current state for `target`, at once or blending over `seconds`. The exit and
// enter callbacks run last: they may start yet another change.
void Animator::begin(const AnimatorState* target, float seconds, float normalizedTime) {
    // A copy, because current_ is overwritten below while onExit still needs the time at which the
    // state was left.
    const Playing left = current_;
    const bool wasEntered = entered_;
    Playing to{target, normalizedTime * target->length(), true};
    // This function calls onEnter itself, so Tick must not call it again for a pending default
    // state.
    entered_ = true;
    if (seconds <= 0) {
        current_ = to;
        next_ = {};
        // A default state replaced before its first Tick never ran onEnter, so it gets no onExit
        // either.
        if (wasEntered && left.state && left.state->onExit) left.state->onExit(*this, info(left));
    } else {
        // The current state keeps playing under the fade; Tick calls its onExit when the fade
        // ends, while the target's onEnter runs now.
        next_ = to;
        fadeDuration_ = seconds;
        fadeElapsed_ = 0;
    }
    if (target->onEnter) target->onEnter(*this, info(to));
}

bool Animator::conditionsHold(const AnimatorStateTransition& t) const {
    // The conditions are joined by "and", so an empty list holds. A condition on an unknown
    // parameter fails.
    for (const AnimatorCondition& c : t.conditions) {
        const Value* v = parameter(c.parameter);
        if (!v) return false;
        const bool isInt = v->type == AnimatorControllerParameterType::Int;
        const float number = isInt ? static_cast<float>(v->i) : v->f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v->b; break;
            case AnimatorConditionMode::IfNot: ok = !v->b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            // Equality is for Int parameters only; with a Float it never holds. The threshold is
            // cut to a whole number first.
            case AnimatorConditionMode::Equals: ok = isInt && v->i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = isInt && v->i != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimatorStateTransition* Animator::chooseTransition(float before, float after) const {
    const bool loops = current_.state->clip && current_.state->clip->loop();
    auto fits = [&](const AnimatorStateTransition& t, bool fromAnyState) {
        const AnimatorState* to = controller_->FindState(t.destination);
        // A transition with neither conditions nor exit time never fires, nor does one to an
        // unknown state.
        if (!to || (t.conditions.empty() && !t.hasExitTime)) return false;
        if (fromAnyState && to == current_.state && !t.canTransitionToSelf) return false;
        // Example for a loop with exitTime 0.75: going from 0.7 to 0.8 the floors are -1 and 0, so
        // the exit is reached; from 0.8 to 0.9 both are 0, so it is not; from 1.7 to 1.8 they are
        // 0 and 1, so it is offered again.
        if (t.hasExitTime) {
            // Below one pass a looping state offers the exit once per loop; otherwise from then on.
            const bool reached = loops && t.exitTime < 1
                                     ? std::floor(after - t.exitTime) > std::floor(before - t.exitTime)
                                     : after >= t.exitTime;
            if (!reached) return false;
        }
        return conditionsHold(t);
    };
    // The first fit wins, in list order, and any-state transitions go before the state's own.
    for (const auto& t : controller_->anyStateTransitions())
        if (fits(t, true)) return &t;
    for (const auto& t : current_.state->transitions)
        if (fits(t, false)) return &t;
    return nullptr;
}

// --- playback ------------------------------------------------------------------------------------

bool Animator::advance(Playing& p, float dt) {
    const AnimatorState* s = p.state;
    const float before = p.normalized();
    const bool fresh = p.fresh;
    p.seconds += dt * s->speed * speed;
    p.fresh = false;
    const float after = p.normalized();
    if (!s->clip || s->clip->events().empty()) return true;

    // self notices when a handler destroys this component; keep holds the controller, and with it
    // the state and clip being walked, should a handler replace it.
    Ref<Animator> self(this);
    const auto keep = controller_;
    const bool loops = s->clip->loop();
    for (const auto& e : s->clip->events()) {
        int times;
        // Example for an event at 0.5 while time goes from 0.4 to 2.6: first is pass 0, floor(2.1)
        // is 2, so times is 3, for 0.5, 1.5 and 2.5. Leaving out before keeps an event on a frame
        // boundary from being sent twice; the fresh case includes it so that an event at 0 is sent
        // on entry.
        if (loops) {
            // Passes of k + e inside (before, after], or [before, after] on the state's first frame.
            const float first = fresh ? std::ceil(before - e.normalizedTime) : std::floor(before - e.normalizedTime) + 1;
            times = static_cast<int>(std::floor(after - e.normalizedTime) - first + 1);
        } else {
            times = (fresh ? before <= e.normalizedTime : before < e.normalizedTime) && e.normalizedTime <= after;
        }
        for (int i = 0; i < std::min(times, kMaxEventRepeatsPerFrame); ++i) {
            AnimationEvents::Send(gameObject(), e.functionName);
            // The handler may have removed or redirected this animator.
            if (!self || !isActiveAndEnabled() || controller_ != keep || p.state != s) return false;
        }
    }
    return true;
}

void Animator::Tick(float dt) {
    if (!controller_ || !current_.state) return;
    Ref<Animator> self(this);
    const auto keep = controller_;
    // A Play or CrossFade from a callback does not count as redirected: the tick carries on with
    // the new state.
    auto redirected = [&] { return !self || controller_ != keep || !isActiveAndEnabled(); };
    if (!entered_) {
        entered_ = true;
        if (current_.state->onEnter) current_.state->onEnter(*this, info(current_));
        if (redirected() || !current_.state) return;
    }
    // chooseTransition needs the times on both sides of the advance to see whether an exit time
    // was crossed.
    const float before = current_.normalized();
    if (!advance(current_, dt)) return;
    const float after = current_.normalized();
    // During a fade both states play and no transition is looked for, so a trigger set meanwhile
    // waits until the fade is over.
    if (next_.state) {
        const AnimatorState* blending = next_.state;
        if (!advance(next_, dt) || next_.state != blending) return;
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            const Playing left = current_;
            // The incoming state moves over with its playback time, so its clip goes on without a
            // jump. onExit runs after the swap and sees the new state as current.
            current_ = next_;
            next_ = {};
            if (left.state->onExit) left.state->onExit(*this, info(left));
            if (redirected()) return;
        }
    } else if (const AnimatorStateTransition* t = chooseTransition(before, after)) {
        // Triggers are cleared before begin, so one that a callback sets again stays set. Only
        // those tested by the chosen transition are consumed.
        for (const AnimatorCondition& c : t->conditions) {
            auto it = values_.find(c.parameter);
            if (it != values_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
        }
        begin(controller_->FindState(t->destination), t->duration, 0);
        if (redirected()) return;
    }
    // A state entered above is posed in this same frame, at its start time; with a fade its weight
    // is still 0.
    pose();
}

Animator::Binding* Animator::bind(const BindingKey& key) {
    auto [it, fresh] = bindings_.try_emplace(key);
    Binding& b = it->second;
    // A missing part is remembered, so it is looked up and warned about once. A target that has
    // since been destroyed is looked up again and its rest pose recorded anew.
    if (!fresh && (b.missing || b.target)) return &b;
    Transform* t = key.first.empty() ? transform() : transform()->Find(key.first);
    if (!t) {
        Log::Warningf("Animator '{}': no part '{}' to animate", name(), key.first);
        b.missing = true;
        return &b;
    }
    b.target = t;
    switch (key.second) {
        case AnimatedProperty::LocalPosition: b.restVector = t->localPosition; break;
        case AnimatedProperty::LocalScale: b.restVector = t->localScale; break;
        case AnimatedProperty::LocalRotation: b.restRotation = t->localRotation; break;
    }
    return &b;
}

// Every part any clip has moved takes the blend of the current and the next state's values; a
// state that does not animate a part holds it at the pose it had when first animated.
void Animator::pose() {
    // Binding comes before any write below, because bind records the rest pose from the transform
    // as it stands.
    for (const Playing* p : {&current_, &next_})
        if (p->state && p->state->clip)
            for (const auto& track : p->state->clip->tracks()) bind({track.path, track.property});
    // begin starts a fade only for seconds above 0, so this does not divide by zero.
    const float weight = next_.state ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 0;
    // Named references, not a structured binding: Clang 14 cannot capture bindings in lambdas.
    for (auto& entry : bindings_) {
        const auto& key = entry.first;
        auto& b = entry.second;
        Transform* t = b.target.get();
        // Parts that were not found or have been destroyed are passed over.
        if (!t) continue;
        auto sampleVector = [&](const Playing& p) {
            const AnimationClip::Track* track = p.state->clip ? p.state->clip->Find(key.first, key.second) : nullptr;
            return track ? AnimationClip::SampleVector(*track, p.state->clip->ClipTime(p.seconds)) : b.restVector;
        };
        auto sampleRotation = [&](const Playing& p) {
            const AnimationClip::Track* track = p.state->clip ? p.state->clip->Find(key.first, key.second) : nullptr;
            return track ? AnimationClip::SampleRotation(*track, p.state->clip->ClipTime(p.seconds)) : b.restRotation;
        };
        if (key.second == AnimatedProperty::LocalRotation) {
            Quaternion q = sampleRotation(current_);
            if (next_.state) q = Quat::Slerp(q, sampleRotation(next_), weight);
            t->localRotation = q;
        } else {
            Vector3 v = sampleVector(current_);
            // Example: 0.05 s into a 0.2 s fade the weight is 0.25, so a coordinate going from 0
            // to 8 is set to 2.
            if (next_.state) v = v + (sampleVector(next_) - v) * weight;
            (key.second == AnimatedProperty::LocalPosition ? t->localPosition : t->localScale) = v;
        }
    }
}

void InstallAnimation() {
    // One stage callback serves all animators; they join through OnEnable, not here.
    Services::Add({"animation", [] { Engine::Get().AddStage(Stage::Tweens, tickAll); }});
}

}  // namespace engine
