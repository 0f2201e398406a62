/*
 * Builds a state machine of clips through chained calls and finds its parts by name. A duplicate
 * or an unknown source state does not stop the build: it is noted in problems_ and the caller
 * still gets a reference to go on with. Destinations, condition parameters and the default state
 * are kept as plain names, so they may be given before the thing they name exists. Problems
 * resolves those names, so it is meaningful once the controller is fully built.
 */
#include "engine/anim/animator_controller.h"

#include <fmt/format.h>

namespace engine {

AnimatorStateTransition& AnimatorStateTransition::If(std::string p) {
    // A flag test has nothing to compare with, so the threshold is just 0. Each call appends:
    // If("a").Greater("b", 2) leaves two conditions in that order.
    conditions.push_back({AnimatorConditionMode::If, std::move(p), 0});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::IfNot(std::string p) {
    conditions.push_back({AnimatorConditionMode::IfNot, std::move(p), 0});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Equals(std::string p, int v) {
    // The int shares the float threshold of the other comparisons; a float holds whole numbers
    // exactly up to 16,777,216, larger ones may be rounded.
    conditions.push_back({AnimatorConditionMode::Equals, std::move(p), static_cast<float>(v)});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::NotEqual(std::string p, int v) {
    conditions.push_back({AnimatorConditionMode::NotEqual, std::move(p), static_cast<float>(v)});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Greater(std::string p, float v) {
    conditions.push_back({AnimatorConditionMode::Greater, std::move(p), v});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Less(std::string p, float v) {
    conditions.push_back({AnimatorConditionMode::Less, std::move(p), v});
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::ExitTime(float t) {
    // The flag must go with the value: exitTime is 1 by default, so the number alone does not tell
    // whether an exit time was asked for, and Problems looks at the flag.
    hasExitTime = true;
    exitTime = t;
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::Duration(float s) {
    // Keeps duration at 0 or more: Duration(-0.5f) stores 0.
    duration = s < 0 ? 0 : s;
    return *this;
}
AnimatorStateTransition& AnimatorStateTransition::ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

AnimatorController& AnimatorController::AddParameter(const std::string& name, AnimatorControllerParameterType type) {
    if (FindParameter(name)) {
        problems_.push_back(fmt::format("parameter '{}' is declared twice", name));
        return *this;
    }
    parameters_.push_back({name, type});
    return *this;
}
AnimatorController& AnimatorController::AddInt(const std::string& name, int v) {
    AddParameter(name, AnimatorControllerParameterType::Int);
    parameters_.back().defaultInt = v;
    return *this;
}
AnimatorController& AnimatorController::AddFloat(const std::string& name, float v) {
    AddParameter(name, AnimatorControllerParameterType::Float);
    parameters_.back().defaultFloat = v;
    return *this;
}
AnimatorController& AnimatorController::AddBool(const std::string& name, bool v) {
    AddParameter(name, AnimatorControllerParameterType::Bool);
    parameters_.back().defaultBool = v;
    return *this;
}
AnimatorController& AnimatorController::AddTrigger(const std::string& name) {
    return AddParameter(name, AnimatorControllerParameterType::Trigger);
}

AnimatorState& AnimatorController::AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed) {
    // A repeated name yields the state already there. The clip and speed of the repeat are
    // dropped, while edits through the returned reference reach the first state.
    if (AnimatorState* existing = findState(name)) {
        problems_.push_back(fmt::format("state '{}' is declared twice", name));
        return *existing;
    }
    states_.push_back(AnimatorState{name, std::move(clip), speed, {}, {}, {}, {}});
    // Fills only an empty name, so a default chosen earlier with SetDefaultState is kept.
    if (default_.empty()) default_ = name;
    // Appending to a deque leaves references to its elements valid, so a caller may hold this one
    // while adding more states.
    return states_.back();
}

// The name is not checked here, so this may precede the matching AddState; Problems reports it if
// no such state turns up.
void AnimatorController::SetDefaultState(const std::string& name) { default_ = name; }

AnimatorStateTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to) {
    AnimatorState* source = findState(from);
    if (!source) {
        problems_.push_back(fmt::format("transition from unknown state '{}'", from));
        // The caller will chain conditions onto the result, so it needs a real transition to write
        // to. An orphan belongs to no state, and Problems does not check its destination or
        // conditions.
        orphans_.push_back({to});
        return orphans_.back();
    }
    source->transitions.push_back({to});
    return source->transitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(const std::string& to) {
    anyState_.push_back({to});
    return anyState_.back();
}

AnimatorState* AnimatorController::findState(const std::string& name) {
    for (AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (const AnimatorState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::defaultState() const { return FindState(default_); }

// The result points into a vector, so it holds only until another parameter is added.
const AnimatorControllerParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<AnimationClip> AnimatorController::FindClip(const std::string& clipName) const {
    for (const AnimatorState& s : states_)
        if (s.clip && s.clip->name() == clipName) return s.clip;
    return nullptr;
}

std::vector<std::string> AnimatorController::Problems() const {
    // Working on a copy keeps repeated calls from piling up messages in problems_.
    std::vector<std::string> out = problems_;
    if (states_.empty()) out.push_back("no states");
    else if (!defaultState()) out.push_back(fmt::format("default state '{}' does not exist", default_));
    auto check = [&](const std::string& from, const AnimatorStateTransition& t) {
        if (!FindState(t.destination))
            out.push_back(fmt::format("transition {} -> '{}': no such state", from, t.destination));
        if (t.conditions.empty() && !t.hasExitTime)
            out.push_back(fmt::format("transition {} -> '{}' has neither conditions nor exit time", from,
                                      t.destination));
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorControllerParameter* p = FindParameter(c.parameter);
            if (!p) {
                out.push_back(fmt::format("transition {} -> '{}': no parameter '{}'", from, t.destination, c.parameter));
                continue;
            }
            const bool flag = p->type == AnimatorControllerParameterType::Bool ||
                              p->type == AnimatorControllerParameterType::Trigger;
            const bool flagMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            const bool equality = c.mode == AnimatorConditionMode::Equals || c.mode == AnimatorConditionMode::NotEqual;
            // Flag modes fit only bools and triggers, comparisons only numbers. Greater on a Bool
            // gives flag true, flagMode false: reported. Equals on a Float passes that first test
            // but is reported by the second, while Equals on an Int fits.
            if (flag != flagMode || (equality && p->type == AnimatorControllerParameterType::Float))
                out.push_back(fmt::format("transition {} -> '{}': condition does not fit parameter '{}'", from,
                                          t.destination, c.parameter));
        }
    };
    for (const AnimatorState& s : states_)
        for (const auto& t : s.transitions) check("'" + s.name + "'", t);
    for (const auto& t : anyState_) check("any state", t);
    return out;
}

}  // namespace engine
