/*
 * Plays clips through the shared mixer, holding only voice numbers, where 0 means none. One main
 * voice belongs to Play, Pause and Stop, while one-shots overlap freely in a list of their own.
 * The mixer can end a voice by itself, so a held number may be stale and is checked with Exists.
 * Actions are also recorded with AudioSystem.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {
namespace {
std::string where(const Component* c) { return c->gameObject() ? c->gameObject()->path() : ""; }
}  // namespace

void AudioSource::Play() {
    Mixer& m = AudioSystem::mixer();
    // Playing again restarts from a new voice instead of layering. With no clip set, the old voice
    // still stops and nothing is recorded.
    if (voice_) m.Stop(voice_);
    voice_ = 0;
    if (!clip) return;
    voice_ = m.Start(clip, {volume, pitch, loop, mute});
    AudioSystem::Record("play", clip->name(), where(this));
}

void AudioSource::Pause() {
    if (!voice_ || !AudioSystem::mixer().Exists(voice_)) return;
    AudioSystem::mixer().SetPaused(voice_, true);
    AudioSystem::Record("pause", clip ? clip->name() : "", where(this));
}

void AudioSource::UnPause() {
    if (!voice_ || !AudioSystem::mixer().Exists(voice_)) return;
    AudioSystem::mixer().SetPaused(voice_, false);
    AudioSystem::Record("unpause", clip ? clip->name() : "", where(this));
}

void AudioSource::Stop() {
    Mixer& m = AudioSystem::mixer();
    // Worked out before the voices are stopped and forgotten. A repeated Stop, as when OnDestroy
    // follows OnDisable, finds nothing and records nothing.
    bool sounding = (voice_ && m.Exists(voice_)) ||
                    std::any_of(oneShots_.begin(), oneShots_.end(), [&](auto& s) { return m.Exists(s.first); });
    if (voice_) m.Stop(voice_);
    for (auto& [v, scale] : oneShots_) m.Stop(v);
    voice_ = 0;
    oneShots_.clear();
    if (sounding) AudioSystem::Record("stop", clip ? clip->name() : "", where(this));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    int v = AudioSystem::mixer().Start(oneShot, {volume * volumeScale, pitch, false, mute});
    // The scale is kept beside the voice because SyncToMixer recomputes the volume from it.
    if (v) oneShots_.emplace_back(v, volumeScale);
    AudioSystem::Record("oneshot", oneShot->name(), where(this));
}

bool AudioSource::isPlaying() const { return voice_ && AudioSystem::mixer().IsPlaying(voice_); }
float AudioSource::time() const { return voice_ ? static_cast<float>(AudioSystem::mixer().Position(voice_)) : 0.0f; }

void AudioSource::OnEnable() {
    AudioSystem::Track(this);
    // Runs on every enable, so switching the object off and on starts the clip again.
    if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::SyncToMixer() {
    Mixer& m = AudioSystem::mixer();
    if (voice_) m.SetParams(voice_, {volume, pitch, loop, mute});
    // Drops one-shots that have ended, so the list doesn't grow with every sound. The rest follow
    // the current fields: volume 0.5 with scale 0.4 plays at 0.2.
    std::erase_if(oneShots_, [&](auto& s) { return !m.Exists(s.first); });
    for (auto& [v, scale] : oneShots_) m.SetParams(v, {volume * scale, pitch, false, mute});
}

void AudioSource::VisitFields(FieldVisitor& v) const {
    v.Show("clip", clip ? clip->name() : std::string("none"));
    v.Field("volume", volume);
    v.Show("isPlaying", isPlaying());
}

}  // namespace engine
