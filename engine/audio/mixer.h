#pragma once
// Mixes playing voices into an output buffer (the device's callback thread, or the null
// device once per frame). Every call locks, so the main thread and the callback can share it.
#include "engine/audio/audio_clip.h"

#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Mixer {
public:
    struct Params {
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool mute = false;
    };
    int Start(std::shared_ptr<AudioClip> clip, const Params& p);
    void Stop(int voice);
    void SetPaused(int voice, bool paused);
    void SetParams(int voice, const Params& p);
    // Still sounding (paused voices count as not playing but keep their place).
    bool IsPlaying(int voice) const;
    bool Exists(int voice) const;
    double Position(int voice) const;  // seconds into the clip
    void StopAll();
    int voiceCount() const;

    // Adds `frames` frames of `channels` channels at `rate` Hz into `out` (which it clears first).
    void Mix(float* out, int frames, int channels, int rate);
    // Master gain and global pause (the listener's).
    void SetMaster(float volume, bool paused);

private:
    struct Voice {
        int id;
        std::shared_ptr<AudioClip> clip;
        Params params;
        double frame = 0;  // position in clip frames
        bool paused = false;
    };
    const Voice* find(int id) const;
    Voice* find(int id);
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
    float master_ = 1;
    bool masterPaused_ = false;
};

}  // namespace engine
