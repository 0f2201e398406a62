#pragma once
// A scene that holds the map display alone, for tests of the display without the map: a sound
// manager with silent sources first (as the start-up scenes place one), then the display. It is
// registered once under its name, beside the cat park the display leads to.
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/ambience/sound_manager.h"
#include "game/content/content.h"
#include "game/scenes/in_door_scene.h"
#include "game/scenes/map_scene_hud.h"

namespace testing_support {

inline void RegisterMapHudScene(const char* name) {
    game::content::RegisterContent();
    if (!engine::SceneManager::HasScene("InDoorScene")) game::RegisterInDoorScene();
    if (engine::SceneManager::HasScene(name)) return;
    engine::SceneManager::RegisterScene(name, [](engine::Scene&) {
        if (!game::SoundManager::instance) {
            auto* o = engine::GameObject::Create("SoundManager");
            auto* sm = o->AddComponent<game::SoundManager>();
            auto source = [o](const char* part) {
                auto* s = engine::GameObject::Create(part, o->transform())->AddComponent<engine::AudioSource>();
                s->playOnAwake = false;
                return s;
            };
            sm->musicSource = source("Music");
            sm->UIEFXSource = source("UIEffects");
        }
        game::BuildMapHud();
    });
}

}  // namespace testing_support
