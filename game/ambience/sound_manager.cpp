/*
 * Plays interface sounds, animal sounds and background music through separate audio sources, and
 * stores the mute choices in the game data manager. A change of music goes through two tweens:
 * PlayBGM fades the old clip out, then PlayNextBGM swaps the clip and fades up to the volume
 * remembered in Awake.
 */
#include "game/ambience/sound_manager.h"

#include "engine/core/fields.h"
#include "engine/tween/tween.h"
#include "game/core/game_data_manager.h"

namespace game {

void SoundManager::Awake() {
    if (!engine::Services::KeepFirst(this)) return;
    // Read before a fade can move the source's volume, since each later fade-in uses it as its
    // target.
    if (musicSource) CurrentMaxVolume = musicSource->volume;
}

bool SoundManager::effectsMuted() const {
    GameDataManager* gdm = GameDataManager::Instance();
    // State 0 means effects are on; without a data manager they count as on too.
    return gdm && gdm->getSoundState() != 0;
}

void SoundManager::playUIEfx(std::shared_ptr<engine::AudioClip> clip, bool IsOneShot) {
    if (effectsMuted() || !clip || !UIEFXSource) return;
    if (IsOneShot) {
        UIEFXSource->PlayOneShot(clip);
    } else {
        UIEFXSource->clip = std::move(clip);
        UIEFXSource->Play();
    }
}

void SoundManager::playAnimalEfx(std::shared_ptr<engine::AudioClip> clip) {
    if (effectsMuted() || !clip || !animalSource) return;
    animalSource->clip = std::move(clip);
    animalSource->Play();
}

void SoundManager::PlayBGM(std::shared_ptr<engine::AudioClip> clip) {
    GameDataManager* gdm = GameDataManager::Instance();
    if (!clip || !musicSource || (gdm && gdm->getMusicState() != 0)) return;
    // With no earlier clip there is nothing to fade out, so the new one starts at once.
    if (!musicSource->clip) {
        PlayNextBGM(clip);
        return;
    }
    engine::AudioSource* source = musicSource.get();
    engine::Tween::Float(source, [source] { return source->volume; }, [source](float v) { source->volume = v; }, 0.0f,
                         kFadeSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, clip] { PlayNextBGM(clip); });
}

void SoundManager::PlayNextBGM(std::shared_ptr<engine::AudioClip> clip) {
    if (!musicSource) return;
    musicSource->clip = clip;
    musicSource->Play();
    // A null clip leaves the source empty, with no fade-in.
    if (!clip) return;
    engine::AudioSource* source = musicSource.get();
    engine::Tween::Float(source, [source] { return source->volume; }, [source](float v) { source->volume = v; },
                         CurrentMaxVolume, kFadeSeconds)
        .SetEase(engine::Ease::Linear);
}

void SoundManager::MuteBGM(bool isMute) {
    if (musicSource) musicSource->mute = isMute;
    // The stored 1 also makes PlayBGM ignore new clips until the music is unmuted.
    if (GameDataManager* gdm = GameDataManager::Instance()) gdm->setMusicState(isMute ? 1 : 0);
}

void SoundManager::MuteUIEFX(bool isMute) {
    if (UIEFXSource) UIEFXSource->mute = isMute;
    if (GameDataManager* gdm = GameDataManager::Instance()) gdm->setSoundState(isMute ? 1 : 0);
}

void SoundManager::VisitFields(engine::FieldVisitor& v) const {
    v.Field("CurrentMaxVolume", CurrentMaxVolume);
    v.ShowIf(musicSource != nullptr, "musicVolume", musicSource ? musicSource->volume : 0.0f);
}

}  // namespace game
