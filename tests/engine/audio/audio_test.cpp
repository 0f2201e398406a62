#include "../render/render_fixture.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace engine {
namespace {
using test::MediaFixture;

std::shared_ptr<AudioClip> tone(const std::string& name, float seconds, int rate = 8000) {
    std::vector<float> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::Create(name, std::move(s), 1, rate);
}

AudioSource* source(const std::string& name, std::shared_ptr<AudioClip> clip) {
    auto* o = GameObject::Create(name);
    auto* a = o->AddComponent<AudioSource>();
    a->playOnAwake = false;
    a->clip = std::move(clip);
    return a;
}

TEST(Audio, NullDevicePlaysInFrameTimeAndRecordsWhatPlayed) {
    MediaFixture f;
    AudioSource* a = source("Speaker", tone("beep", 0.5f));
    a->Play();
    EXPECT_TRUE(a->isPlaying());
    f.step(15);
    EXPECT_NEAR(a->time(), 0.25f, 1e-3f);
    a->Pause();
    f.step(60);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_NEAR(a->time(), 0.25f, 1e-3f);
    a->UnPause();
    f.step(14);
    EXPECT_TRUE(a->isPlaying());
    f.step(2);
    EXPECT_FALSE(a->isPlaying());  // half a second of clip has played

    a->loop = true;
    a->Play();
    f.step(90);
    EXPECT_TRUE(a->isPlaying());
    a->PlayOneShot(tone("click", 0.05f));
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 2);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(AudioSystem::mixer().voiceCount(), 0);

    std::vector<std::string> actions;
    for (auto& e : AudioSystem::record()) actions.push_back(e.action + " " + e.clip + " " + e.source);
    EXPECT_EQ(actions, (std::vector<std::string>{"play beep Speaker", "pause beep Speaker", "unpause beep Speaker",
                                                 "play beep Speaker", "oneshot click Speaker", "stop beep Speaker"}));
}

TEST(Audio, PlayOnAwakeAndDisablingStops) {
    MediaFixture f;
    auto* o = GameObject::Create("Music");
    auto* a = o->AddComponent<AudioSource>();
    a->clip = tone("theme", 2);
    // Created outside a construction scope: OnEnable ran before the clip was set.
    EXPECT_FALSE(a->isPlaying());
    a->setEnabled(false);
    a->setEnabled(true);
    EXPECT_TRUE(a->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
}

TEST(Mixer, PitchVolumeMuteAndClipping) {
    Mixer m;
    // A ramp 0, 0.1, 0.2 … at 8 kHz, mixed at 8 kHz.
    std::vector<float> ramp(10);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.1f * static_cast<float>(i);
    auto clip = AudioClip::Create("ramp", ramp, 1, 8000);
    float out[8];
    int v = m.Start(clip, {0.5f, 2, false, false});
    m.Mix(out, 4, 2, 8000);  // pitch 2 skips every other sample; mono on both channels
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[2], 0.1f);
    EXPECT_FLOAT_EQ(out[3], 0.1f);
    EXPECT_FLOAT_EQ(out[6], 0.3f);
    m.SetParams(v, {1, 1, false, true});
    m.Mix(out, 1, 2, 8000);
    EXPECT_FLOAT_EQ(out[0], 0);  // muted, still going
    EXPECT_TRUE(m.IsPlaying(v));
    m.Mix(out, 4, 2, 8000);
    EXPECT_FALSE(m.Exists(v));  // ran off the end

    m.Start(clip, {1, 1, true, false});
    m.Start(clip, {1, 1, true, false});
    m.Mix(out, 4, 1, 8000);
    float later[8];
    m.Mix(later, 8, 1, 8000);
    EXPECT_FLOAT_EQ(later[5], 1);  // 2 × 0.9 clipped
    EXPECT_EQ(AudioClip::Create("bad", {0.1f}, 3, 8000), nullptr);
}

// The device opens on a worker thread: sounds played meanwhile keep their timing on the null
// device and carry on on the real one; with no device at all one log line of ours says so.
TEST(Audio, DeviceOpensInTheBackgroundWhileSoundsPlay) {
    struct Case {
        const char* driver;
        bool opens;
        const char* line;
    };
    for (const Case& c : {Case{"dummy", true, "Audio: SDL dummy at"}, Case{"no-such-driver", false, "No audio ("}}) {
        MediaFixture f;
        Log::Clear();
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        AudioSource* a = source("Speaker", tone("long", 5.0f));
        a->Play();
        AudioSystem::OpenDeviceInBackground();
        f.step(6);  // frames go on whatever the probe is doing
        // While the probe runs the null device moves the sound with game time; a device that
        // opened meanwhile moves it at its own pace.
        if (AudioSystem::deviceOpening()) {
            EXPECT_GE(a->time(), 0.1f - 1e-3f) << c.driver << ": the null device keeps the sound moving";
        } else {
            // A device that opened just now may not have asked for its first samples yet.
            const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (a->time() <= 0.0f && std::chrono::steady_clock::now() < asked) {
                f.step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_GT(a->time(), 0.0f) << c.driver << ": the sound moved on";
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (AudioSystem::deviceOpening() && std::chrono::steady_clock::now() < deadline) {
            f.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(AudioSystem::deviceOpening()) << c.driver;
        EXPECT_EQ(AudioSystem::deviceOpen(), c.opens) << c.driver;
        EXPECT_EQ(AudioSystem::deviceName(), c.opens ? std::string("SDL ") + c.driver : std::string("null"));
        EXPECT_TRUE(a->isPlaying()) << c.driver << ": the sound started before goes on";
        int lines = 0;
        for (auto& e : Log::Entries()) lines += e.text.rfind("Audio:", 0) == 0 || e.text.rfind("No audio", 0) == 0;
        EXPECT_EQ(lines, 1) << c.driver;
        EXPECT_TRUE(Log::Contains(c.line)) << c.driver;
        AudioSystem::CloseDevice();
        EXPECT_FALSE(AudioSystem::deviceOpen());
        f.step(2);
        EXPECT_TRUE(a->isPlaying()) << c.driver << ": back on the null device";
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace engine
