#pragma once
// A procedural clip: it moves named parts of a model (child transforms by relative path, "" for
// the animated object itself) through local position, rotation and scale, given as keyframes or
// as functions of the clip time, and calls named operations at set points of its playback.
#include "engine/math/types.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale };

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = true);

    const std::string& name() const { return name_; }
    // Seconds; a clip shorter than a millisecond counts as one second long.
    float length() const { return length_; }
    bool loop() const { return loop_; }

    // Keyframes (clip seconds, value): linear between keys (rotations along the shorter arc),
    // held before the first and after the last.
    AnimationClip& AddPositionKeys(const std::string& path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip& AddEulerKeys(const std::string& path, std::vector<std::pair<float, Vector3>> degrees);
    AnimationClip& AddRotationKeys(const std::string& path, std::vector<std::pair<float, Quaternion>> keys);
    AnimationClip& AddScaleKeys(const std::string& path, std::vector<std::pair<float, Vector3>> keys);
    // Values as functions of the clip time in seconds (a spin, a wag, a breath).
    AnimationClip& AddPositionCurve(const std::string& path, std::function<Vector3(float)> curve);
    AnimationClip& AddRotationCurve(const std::string& path, std::function<Quaternion(float)> curve);
    AnimationClip& AddScaleCurve(const std::string& path, std::function<Vector3(float)> curve);

    // At `normalizedTime` (0..1 of one pass) the clip calls `functionName` on the components of
    // the animated object (see AnimationEvents); once per pass of a looping clip.
    AnimationClip& AddEvent(float normalizedTime, std::string functionName);

    struct Track {
        std::string path;
        AnimatedProperty property;
        std::vector<float> times;
        std::vector<Vector3> vectors;        // positions or scales
        std::vector<Quaternion> rotations;
        std::function<Vector3(float)> vectorCurve;
        std::function<Quaternion(float)> rotationCurve;
    };
    struct Event {
        float normalizedTime;
        std::string functionName;
    };
    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<Event>& events() const { return events_; }
    // The track for a part's property, or nullptr.
    const Track* Find(const std::string& path, AnimatedProperty property) const;

    // Clip seconds for a playback time (wrapped when looping, held at the end otherwise).
    float ClipTime(float playbackSeconds) const;
    static Vector3 SampleVector(const Track& track, float clipTime);
    static Quaternion SampleRotation(const Track& track, float clipTime);

private:
    Track& track(const std::string& path, AnimatedProperty property);
    template <typename V>
    void setKeys(Track& t, std::vector<std::pair<float, V>> keys, std::vector<V>& into);

    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

}  // namespace engine
