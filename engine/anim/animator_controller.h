#pragma once
// A state machine of clips, shared by every Animator that plays it: named parameters, states
// (a clip and a speed each), and transitions with conditions on the parameters, an optional exit
// time and a cross-fade duration. The first state added is the default one.
#include "engine/anim/animation_clip.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;
struct AnimatorStateInfo;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;    // normalized time of the source state
    float duration = 0;    // seconds of cross-fade
    // From any state only: whether it may restart the state that is already playing.
    bool canTransitionToSelf = false;

    // Conditions: bool or trigger set / bool clear; int or float compared with a threshold.
    AnimatorStateTransition& If(std::string parameter);
    AnimatorStateTransition& IfNot(std::string parameter);
    AnimatorStateTransition& Equals(std::string parameter, int value);
    AnimatorStateTransition& NotEqual(std::string parameter, int value);
    AnimatorStateTransition& Greater(std::string parameter, float value);
    AnimatorStateTransition& Less(std::string parameter, float value);
    AnimatorStateTransition& ExitTime(float normalizedTime);
    AnimatorStateTransition& Duration(float seconds);
    AnimatorStateTransition& ToSelf(bool allowed = true);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none: a still state one second long
    float speed = 1;
    std::string tag;
    std::deque<AnimatorStateTransition> transitions;
    std::function<void(Animator&, const AnimatorStateInfo&)> onEnter;
    std::function<void(Animator&, const AnimatorStateInfo&)> onExit;

    float length() const { return clip ? clip->length() : 1.0f; }
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}

    AnimatorController& AddParameter(const std::string& name, AnimatorControllerParameterType type);
    AnimatorController& AddInt(const std::string& name, int defaultValue = 0);
    AnimatorController& AddFloat(const std::string& name, float defaultValue = 0);
    AnimatorController& AddBool(const std::string& name, bool defaultValue = false);
    AnimatorController& AddTrigger(const std::string& name);

    AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> clip = nullptr, float speed = 1);
    void SetDefaultState(const std::string& name);
    AnimatorStateTransition& AddTransition(const std::string& from, const std::string& to);
    AnimatorStateTransition& AddAnyStateTransition(const std::string& to);

    const std::string& name() const { return name_; }
    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorState* defaultState() const;
    const AnimatorControllerParameter* FindParameter(const std::string& name) const;
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::deque<AnimatorStateTransition>& anyStateTransitions() const { return anyState_; }
    std::shared_ptr<AnimationClip> FindClip(const std::string& clipName) const;

    // Faults an Animator would only meet at run time: unknown states or parameters, conditions
    // that do not fit their parameter, transitions that could never or would always fire.
    std::vector<std::string> Problems() const;

private:
    AnimatorState* findState(const std::string& name);

    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorStateTransition> anyState_;
    std::deque<AnimatorStateTransition> orphans_;  // from unknown states, reported by Problems
    std::vector<std::string> problems_;
    std::string default_;
};

}  // namespace engine
