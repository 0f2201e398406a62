#include "game/ambience/scene_music.h"

#include "engine/core/fields.h"
#include "engine/resources/resources.h"
#include "game/ambience/sound_manager.h"
#include "game/content/content.h"

#include <future>

namespace game {

void SceneMusic::Start() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayBGM(engine::Resources::LoadClip(clipPath));
}

void SceneMusic::VisitFields(engine::FieldVisitor& v) const {
    v.Field("clipPath", clipPath);
}

void SoundWarmUp::Start() {
    // Once per run; the future is kept so the worker's end is never waited for on a frame.
    static std::future<void> warming = content::SynthesizeSoundsOnWorker();
}

}  // namespace game
