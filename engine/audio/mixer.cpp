/*
 * Keeps the list of live voices and sums them into an output buffer, resampling each clip to the
 * output rate. Callers hold integer ids, and an id whose voice is gone is simply ignored or
 * reported as absent. `Mix` both advances the voices and removes the finished ones, so playback
 * moves only when it is called.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Call with the mutex held and use the pointer only while holding it, since adding or erasing
// voices can move them. Locking again in here would deadlock.
const Mixer::Voice* Mixer::find(int id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
Mixer::Voice* Mixer::find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

int Mixer::Start(std::shared_ptr<AudioClip> clip, const Params& p) {
    // Ids start at 1, so 0 can mean "no voice". Refusing empty clips also keeps `Mix` from
    // wrapping a position by a length of zero.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    voices_.push_back({id, std::move(clip), p, 0, false});
    return id;
}

void Mixer::Stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::SetPaused(int voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->paused = paused;
}

void Mixer::SetParams(int voice, const Params& p) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->params = p;
}

bool Mixer::IsPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v && !v->paused;
}

bool Mixer::Exists(int voice) const {
    std::lock_guard lock(mutex_);
    return find(voice) != nullptr;
}

double Mixer::Position(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v ? v->frame / v->clip->frequency() : 0.0;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    // The id counter is not rewound, so an id kept from before cannot match a newer voice.
    voices_.clear();
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::SetMaster(float volume, bool paused) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
    masterPaused_ = paused;
}

void Mixer::Mix(float* out, int frames, int channels, int rate) {
    // Cleared before the pause check, so a paused mixer outputs silence while the voices keep
    // their places.
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    std::lock_guard lock(mutex_);
    if (masterPaused_) return;
    for (auto& v : voices_) {
        if (v.paused) continue;
        const AudioClip& c = *v.clip;
        const double n = static_cast<double>(c.frames());
        // Clip frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz moves 0.5. A
        // negative pitch counts as 0, which holds the voice where it is.
        const double step = std::max(0.0f, v.params.pitch) * c.frequency() / rate;
        // Muting only zeroes the gain; the voice still advances and ends on time.
        const float gain = v.params.mute ? 0.0f : std::clamp(v.params.volume, 0.0f, 1.0f) * master_;
        for (int i = 0; i < frames; ++i) {
            if (v.frame >= n) {
                if (!v.params.loop) break;
                // Keeps the overshoot so loops stay in time: position 100.5 in a 100-frame clip
                // becomes 0.5.
                v.frame = std::fmod(v.frame, n);
            }
            auto f0 = static_cast<size_t>(v.frame);
            // The last frame blends into the first when looping and into itself otherwise, so no
            // read passes the end.
            size_t f1 = f0 + 1 < c.frames() ? f0 + 1 : (v.params.loop ? 0 : f0);
            float t = static_cast<float>(v.frame - static_cast<double>(f0));
            for (int ch = 0; ch < channels; ++ch) {
                float s = c.Sample(f0, ch) * (1 - t) + c.Sample(f1, ch) * t;
                out[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(ch)] += s * gain;
            }
            v.frame += step;
        }
    }
    // A finished voice leaves; looping ones never finish.
    std::erase_if(voices_, [](const Voice& v) { return !v.params.loop && v.frame >= static_cast<double>(v.clip->frames()); });
    // Clamped after all voices are summed, since two at 0.8 would reach 1.6.
    for (size_t i = 0; i < static_cast<size_t>(frames) * static_cast<size_t>(channels); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
