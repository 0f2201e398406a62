/*
 * Builds a clip's keyframes, curves and events and samples them. Keys and curves go through
 * track(), which keeps one track per path and property and empties it on each call, so a later
 * call replaces an earlier one. Callers turn playback seconds into clip seconds with ClipTime
 * before sampling, and a track's curve wins over its keys.
 */
#include "engine/anim/animation_clip.h"

#include "engine/log/log.h"
#include "engine/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length >= 0.001f ? length : 1.0f), loop_(loop) {
    // The negated test also catches NaN, which compares false with everything, so a NaN length
    // becomes 1 s too.
    if (!(length >= 0.001f)) Log::Warningf("AnimationClip '{}': length {} taken as 1 s", name_, length);
}

// The reference lasts only until another track is added, since push_back may move the vector's
// elements.
AnimationClip::Track& AnimationClip::track(const std::string& path, AnimatedProperty property) {
    for (Track& t : tracks_)
        if (t.path == path && t.property == property) {
            t = Track{path, property, {}, {}, {}, {}, {}};
            return t;
        }
    tracks_.push_back(Track{path, property, {}, {}, {}, {}, {}});
    return tracks_.back();
}

template <typename V>
void AnimationClip::setKeys(Track& t, std::vector<std::pair<float, V>> keys, std::vector<V>& into) {
    // Stable, so keys sharing a time keep the given order. With (0,a), (1,b), (1,c), (2,d) the
    // value approaches b before 1 s and jumps to c at 1 s.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [time, value] : keys) {
        t.times.push_back(time);
        into.push_back(value);
    }
}

AnimationClip& AnimationClip::AddPositionKeys(const std::string& path, std::vector<std::pair<float, Vector3>> keys) {
    Track& t = track(path, AnimatedProperty::LocalPosition);
    setKeys(t, std::move(keys), t.vectors);
    return *this;
}

AnimationClip& AnimationClip::AddScaleKeys(const std::string& path, std::vector<std::pair<float, Vector3>> keys) {
    Track& t = track(path, AnimatedProperty::LocalScale);
    setKeys(t, std::move(keys), t.vectors);
    return *this;
}

AnimationClip& AnimationClip::AddRotationKeys(const std::string& path,
                                              std::vector<std::pair<float, Quaternion>> keys) {
    Track& t = track(path, AnimatedProperty::LocalRotation);
    setKeys(t, std::move(keys), t.rotations);
    return *this;
}

AnimationClip& AnimationClip::AddEulerKeys(const std::string& path, std::vector<std::pair<float, Vector3>> degrees) {
    std::vector<std::pair<float, Quaternion>> keys;
    // Turned into quaternions before blending, so keys at 0 and 350 degrees turn 10 degrees back
    // rather than 350 forward.
    for (auto& [time, euler] : degrees) keys.emplace_back(time, Quat::Euler(euler));
    return AddRotationKeys(path, std::move(keys));
}

AnimationClip& AnimationClip::AddPositionCurve(const std::string& path, std::function<Vector3(float)> curve) {
    track(path, AnimatedProperty::LocalPosition).vectorCurve = std::move(curve);
    return *this;
}

AnimationClip& AnimationClip::AddScaleCurve(const std::string& path, std::function<Vector3(float)> curve) {
    track(path, AnimatedProperty::LocalScale).vectorCurve = std::move(curve);
    return *this;
}

AnimationClip& AnimationClip::AddRotationCurve(const std::string& path, std::function<Quaternion(float)> curve) {
    track(path, AnimatedProperty::LocalRotation).rotationCurve = std::move(curve);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float normalizedTime, std::string functionName) {
    // Written so that NaN is refused as well; it would upset the sorted order that the search
    // below needs.
    if (!(normalizedTime >= 0 && normalizedTime <= 1)) {
        Log::Errorf("AnimationClip '{}': event '{}' at {} is outside 0..1", name_, functionName, normalizedTime);
        return *this;
    }
    // Inserting after equal times keeps events at the same moment in the order they were added,
    // which is also the order Animator fires them.
    auto at = std::upper_bound(events_.begin(), events_.end(), normalizedTime,
                               [](float t, const Event& e) { return t < e.normalizedTime; });
    events_.insert(at, {normalizedTime, std::move(functionName)});
    return *this;
}

const AnimationClip::Track* AnimationClip::Find(const std::string& path, AnimatedProperty property) const {
    for (const Track& t : tracks_)
        if (t.path == path && t.property == property) return &t;
    return nullptr;
}

float AnimationClip::ClipTime(float playbackSeconds) const {
    // For a 2 s clip, 5 s of playback gives 1 s when looping and 2 s otherwise.
    if (loop_) return Mathf::Repeat(playbackSeconds, length_);
    return std::clamp(playbackSeconds, 0.0f, length_);
}

namespace {
// Index of the key at or before `time` and the fraction towards the next one.
std::pair<size_t, float> locate(const std::vector<float>& times, float time) {
    // Needs at least one key, which both samplers check first.
    if (time <= times.front()) return {0, 0.0f};
    if (time >= times.back()) return {times.size() - 1, 0.0f};
    // The time now lies strictly between the first and last key, so i + 1 exists. For times 0, 1,
    // 3 and time 1.5, i is 1 and the fraction 0.5 / 2 = 0.25.
    size_t i = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0 ? (time - times[i]) / span : 0.0f};
}
}  // namespace

Vector3 AnimationClip::SampleVector(const Track& t, float clipTime) {
    if (t.vectorCurve) return t.vectorCurve(clipTime);
    // A track given an empty key list still exists and yields zero, for scale as well.
    if (t.vectors.empty()) return Vector3{0};
    auto [i, f] = locate(t.times, clipTime);
    // A fraction of 0 may mean the last key, where reading i + 1 would run past the end.
    return f == 0 ? t.vectors[i] : t.vectors[i] + (t.vectors[i + 1] - t.vectors[i]) * f;
}

Quaternion AnimationClip::SampleRotation(const Track& t, float clipTime) {
    if (t.rotationCurve) return t.rotationCurve(clipTime);
    if (t.rotations.empty()) return Quaternion{1, 0, 0, 0};
    auto [i, f] = locate(t.times, clipTime);
    return f == 0 ? t.rotations[i] : Quat::Slerp(t.rotations[i], t.rotations[i + 1], f);
}

}  // namespace engine
