#include "engine/audio/audio_system.h"

#include "engine/host/boot_hooks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"

#include <SDL.h>

#include <cmath>

namespace engine {
namespace {
struct State {
    Mixer mixer;
    std::vector<AudioEvent> record;
    std::vector<Ref<AudioSource>> sources;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::string name = "null";
    double nullFrames = 0;  // fractional frames the null device owes
    std::vector<float> scratch;
};
State& st() {
    static State s;
    return s;
}

void callback(void*, Uint8* stream, int bytes) {
    State& s = st();
    int channels = s.spec.channels;
    int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    s.mixer.Mix(reinterpret_cast<float*>(stream), frames, channels, s.spec.freq);
}
}  // namespace

Mixer& AudioSystem::mixer() { return st().mixer; }

void AudioSystem::Record(const std::string& action, const std::string& clip, const std::string& source) {
    st().record.push_back({Time::frameCount(), action, clip, source});
}
const std::vector<AudioEvent>& AudioSystem::record() { return st().record; }
void AudioSystem::ClearRecord() { st().record.clear(); }

void AudioSystem::Track(AudioSource* source) {
    auto& list = st().sources;
    for (auto& r : list)
        if (r.get() == source) return;
    list.emplace_back(source);
}

void AudioSystem::Tick() {
    State& s = st();
    std::erase_if(s.sources, [](const Ref<AudioSource>& r) { return !r; });
    for (auto& r : s.sources) r->SyncToMixer();
    s.mixer.SetMaster(AudioListener::volume, AudioListener::pause);
    if (s.device) return;
    // The null device plays in frame time, so clips end on the frame they would be heard to.
    s.nullFrames += static_cast<double>(Time::unscaledDeltaTime()) * kNullRate;
    int frames = static_cast<int>(s.nullFrames);
    s.nullFrames -= frames;
    if (frames <= 0) return;
    s.scratch.resize(static_cast<size_t>(frames) * 2);
    s.mixer.Mix(s.scratch.data(), frames, 2, kNullRate);
}

bool AudioSystem::OpenDevice() {
    State& s = st();
    if (s.device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Infof("No audio ({}): sounds go to the null device", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &s.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!s.device) {
        Log::Infof("No audio device ({}): sounds go to the null device", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.name = std::string("SDL ") + SDL_GetCurrentAudioDriver();
    Log::Infof("Audio: {} at {} Hz, {} channels", s.name, s.spec.freq, static_cast<int>(s.spec.channels));
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    State& s = st();
    if (!s.device) return;
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
    s.name = "null";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::deviceOpen() { return st().device != 0; }
std::string AudioSystem::deviceName() { return st().name; }

void AudioSystem::Dump(std::ostream& out) {
    out << "audio device " << st().name << "\n";
    for (auto& e : st().record) out << "frame " << e.frame << " " << e.action << " " << e.clip << " " << e.source << "\n";
}

void AudioSystem::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    BootHooks::Add([] {
        State& s = st();
        s.mixer.StopAll();
        s.record.clear();
        s.sources.clear();
        s.nullFrames = 0;
        AudioListener::volume = 1;
        AudioListener::pause = false;
        Engine::Get().AddStage(Stage::Render, [] { Tick(); });
    });
    ScriptDriver::RegisterDump("audio", [](std::ostream& out) { Dump(out); });
}

}  // namespace engine
