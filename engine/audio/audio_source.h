#pragma once
// Plays clips on its object. `Play` restarts the source's clip; `PlayOneShot` layers a clip
// that `Stop` also ends. Changes to volume, pitch, loop and mute apply from the next frame.
// Sounds are not placed in space: one listener hears every source at its own volume.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // The source's clip is sounding (not paused, not finished); one-shots do not count.
    bool isPlaying() const;
    // Seconds into the source's clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;

    // The audio stage pushes the fields to the mixer.
    void SyncToMixer();

private:
    int voice_ = 0;
    std::vector<std::pair<int, float>> oneShots_;  // voice, volume scale
};

// The ears of the scene: master volume and pause for every source.
class AudioListener : public Component {
public:
    static inline float volume = 1;
    static inline bool pause = false;
};

}  // namespace engine
