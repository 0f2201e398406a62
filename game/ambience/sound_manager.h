#pragma once
// All game audio through three sources: music with cross-fades, interface effects and animal
// sounds, honouring the two mute switches stored in the profile.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"

#include <memory>

namespace game {

class SoundManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> animalSource;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> UIEFXSource;
    static inline engine::KeptInstance<SoundManager> instance;  // the first to wake, for the run
    float CurrentMaxVolume = 1;
    // Seconds of each half of a music change.
    static constexpr float kFadeSeconds = 1.0f;

    void Awake() override;
    void playUIEfx(std::shared_ptr<engine::AudioClip> clip, bool IsOneShot);
    void playAnimalEfx(std::shared_ptr<engine::AudioClip> clip);
    void PlayBGM(std::shared_ptr<engine::AudioClip> clip);
    void PlayNextBGM(std::shared_ptr<engine::AudioClip> clip);
    void MuteBGM(bool isMute);
    void MuteUIEFX(bool isMute);
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool effectsMuted() const;
};

}  // namespace game
