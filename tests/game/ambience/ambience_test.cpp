// Sky look by hour; sound manager mutes, one-shots and music cross-fades.
#include "engine/audio/audio_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/mesh.h"
#include "game/ambience/sky_manager.h"
#include "game/ambience/sound_manager.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

using namespace game;
using namespace engine;
using testing_support::GameDataFixture;

// Runs the sky and sound managers in a stepped test scene and reads back what they did. The sky
// tests set the clock and zone through the fixture options, step one frame and compare the chosen
// look with the render settings it drives. The sound tests build a manager with its sources as
// child objects, make requests of it, step time on, and then look at the sources or at the audio
// system's record of plays. The manager is also a single shared instance, so two built together
// must come down to one.
TEST(SkyManager, LookByLocalHour) {
    struct Case {
        const char* time;
        int64_t epoch;  // UTC
        int look;
    };
    // Midnight UTC, so hours and minutes simply add on: 17:30 is day + 63000 seconds. The cases
    // sit on both sides of the changes at 03:00, 10:00, 14:00 and 22:00, where an off-by-one
    // comparison would show.
    const int64_t day = 1767225600;  // 2026-01-01 00:00 UTC
    auto at = [&](int h, int m) { return day + h * 3600 + m * 60; };
    const Case cases[] = {{"02:59", at(2, 59), 0}, {"03:00", at(3, 0), 1},  {"09:59", at(9, 59), 3},
                          {"10:00", at(10, 0), 4}, {"13:59", at(13, 59), 4}, {"14:00", at(14, 0), 3},
                          {"21:59", at(21, 59), 1}, {"22:00", at(22, 0), 0}, {"17:30", at(17, 30), 2}};
    for (const auto& c : cases) {
        auto options = testing_support::SceneFixture::defaults();
        options.startEpoch = c.epoch;
        testing_support::SceneFixture f("", options);
        auto* o = GameObject::Create("Sky");
        auto* sky = o->AddComponent<SkyManager>();
        // Gives the five looks distinct values, so that a match proves which index was used. Look
        // 2 has v = 0.5, a mid-grey fog and an overlay alpha of 0.5; look 0 has a fully opaque
        // overlay, look 4 a fully transparent one.
        for (int i = 0; i < 5; ++i) {
            float v = static_cast<float>(i) / 4;
            sky->SkyMaterials.push_back(Material::CreateSky({0, 0, v, 1}, {v, v, v, 1}, {0, 0, 0, 1}));
            sky->BlackColors.push_back({0, 0, 0, 1 - v});
            sky->FogColors.push_back({v, v, v, 1});
        }
        auto* overlay = GameObject::Create("Overlay");
        sky->BlackRender = AddMeshRenderer(overlay, Primitives::Quad(), std::make_shared<Material>());
        f.step();
        EXPECT_EQ(sky->lookIndex(), c.look) << c.time;
        auto i = static_cast<size_t>(c.look);
        EXPECT_EQ(RenderSettings::skybox, sky->SkyMaterials[i]) << c.time;
        EXPECT_EQ(RenderSettings::fogColor, sky->FogColors[i]);
        EXPECT_EQ(sky->BlackRender->material()->GetColor("_TintColor"), sky->BlackColors[i]);
    }
    // The local hour follows the time zone.
    auto options = testing_support::SceneFixture::defaults();
    options.timeZone = "Asia/Tokyo";
    testing_support::SceneFixture f("", options);
    auto* sky = GameObject::Create("Sky")->AddComponent<SkyManager>();
    // The default start is 00:00 UTC, which would give look 0; nine hours ahead it is 09:00 and
    // look 3. The lists and the overlay are left empty here, so the index must not depend on them.
    f.step();
    EXPECT_EQ(sky->lookIndex(), 3) << "09:00 in Tokyo";
}

namespace {
std::shared_ptr<AudioClip> tone(const std::string& name, float seconds = 2) {
    return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f), 1, 8000);
}

SoundManager* makeSoundManager(const std::string& name = "Sound", float musicVolume = 0.8f) {
    auto* o = GameObject::Create(name);
    // Stays open until the function returns, past the assignments below, so the sources and the
    // music volume are in place when building ends. The cross-fade test relies on this when it
    // expects CurrentMaxVolume to equal the volume given here.
    Engine::ConstructionScope building;
    auto source = [&](const char* n) {
        auto* s = GameObject::Create(n, o->transform())->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    };
    auto* sm = o->AddComponent<SoundManager>();
    sm->musicSource = source("Music");
    sm->musicSource->volume = musicVolume;
    sm->UIEFXSource = source("Effects");
    sm->animalSource = source("Animals");
    return sm;
}

size_t count(const std::string& action, const std::string& clip) {
    size_t n = 0;
    for (auto& e : AudioSystem::record())
        if (e.action == action && e.clip == clip) ++n;
    return n;
}
}  // namespace

TEST(SoundManager, MutedEffectsSilenceInterfaceAndAnimalsButNotMusic) {
    GameDataFixture f;
    auto* sm = makeSoundManager();
    f.scene().step();
    sm->MuteUIEFX(true);
    sm->playUIEfx(tone("click"), true);
    sm->playAnimalEfx(tone("meow"));
    sm->PlayBGM(tone("theme"));
    f.scene().step();
    EXPECT_EQ(count("oneshot", "click"), 0u);
    EXPECT_EQ(count("play", "meow"), 0u);
    EXPECT_EQ(count("play", "theme"), 1u);
    // The manager is fetched again after the restart, so the 1 comes from what was stored and not
    // from the object that was muted.
    f.Restart(0);
    EXPECT_EQ(f.gdm().getSoundState(), 1) << "the switch persists";
}

TEST(SoundManager, OneShotsOverlapReplacementsCut) {
    GameDataFixture f;
    auto* sm = makeSoundManager();
    f.scene().step();
    sm->playUIEfx(tone("a"), true);
    sm->playUIEfx(tone("b"), true);
    EXPECT_EQ(count("oneshot", "a") + count("oneshot", "b"), 2u);
    // With false the clip is put on the source itself, so d takes the place of c there; with true,
    // as above, both sounds are recorded as one-shots.
    sm->playUIEfx(tone("c"), false);
    sm->playUIEfx(tone("d"), false);
    EXPECT_EQ(sm->UIEFXSource->clip->name(), "d");
}

TEST(SoundManager, MusicChangeFadesDownSwitchesAndFadesUp) {
    GameDataFixture f;
    auto* sm = makeSoundManager("Sound", 0.8f);
    f.scene().step();
    EXPECT_FLOAT_EQ(sm->CurrentMaxVolume, 0.8f);
    sm->PlayBGM(tone("first", 10));
    f.scene().stepSeconds(1.0);
    EXPECT_FLOAT_EQ(sm->musicSource->volume, 0.8f);
    sm->PlayBGM(tone("second", 10));
    // The fade down takes one second from 0.8, so after 0.5 s the volume is about 0.4 and the old
    // clip is still on. The next 0.55 s go just past the switch, and one more second completes the
    // rise.
    f.scene().stepSeconds(0.5);
    EXPECT_NEAR(sm->musicSource->volume, 0.4f, 0.02f) << "half-way down, linear";
    EXPECT_EQ(sm->musicSource->clip->name(), "first");
    f.scene().stepSeconds(0.55);
    EXPECT_EQ(sm->musicSource->clip->name(), "second");
    f.scene().stepSeconds(1.0);
    EXPECT_FLOAT_EQ(sm->musicSource->volume, 0.8f);

    sm->MuteBGM(true);
    sm->PlayBGM(tone("third"));
    // Longer than a whole fade down and up of about two seconds, so an unchanged clip means the
    // request was ignored, not that it was still under way.
    f.scene().stepSeconds(2.5);
    EXPECT_EQ(sm->musicSource->clip->name(), "second") << "muted music keeps its clip";
    sm->MuteBGM(false);
    sm->PlayBGM(tone("third"));
    f.scene().stepSeconds(2.5);
    EXPECT_EQ(sm->musicSource->clip->name(), "third");
}

TEST(SoundManager, ASecondManagerDestroysItsOwnObject) {
    GameDataFixture f;
    auto* first = makeSoundManager("First");
    // Held through a Ref because the step destroys this object: the Ref then tests false, where a
    // plain pointer would dangle.
    Ref<GameObject> second(makeSoundManager("Second")->gameObject());
    f.scene().step();
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_FALSE(second);
    EXPECT_EQ(first->gameObject()->scene(), Engine::Get().persistentScene());
}
