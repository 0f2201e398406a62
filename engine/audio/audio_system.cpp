#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace engine {
namespace {
// What a probe found: an open (still paused) device, or why there is none.
struct Probe {
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    std::string driver;
    std::string failure;
};

struct State {
    Mixer mixer;
    std::vector<AudioEvent> record;
    std::vector<Ref<AudioSource>> sources;
    SDL_AudioDeviceID device = 0;
    std::atomic<int> channels{2}, freq{AudioSystem::kNullRate};  // read by the device's callback
    std::string name = "null";
    double nullFrames = 0;  // fractional frames the null device owes
    std::vector<float> scratch;
    std::thread opener;
    std::atomic<bool> probed{false};  // the opener's result is ready
    Probe probe;                      // written by the opener before `probed`
};
State& st() { return Services::Get<State>(); }

void callback(void*, Uint8* stream, int bytes) {
    State& s = st();
    int channels = s.channels.load(std::memory_order_relaxed);
    int frames = bytes / static_cast<int>(sizeof(float)) / channels;
    s.mixer.Mix(reinterpret_cast<float*>(stream), frames, channels, s.freq.load(std::memory_order_relaxed));
}

// ALSA writes its own lines to stderr while SDL probes for a card (eight of them when there
// is none); our one log line says what became of the device.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// May run on the opener thread: touches only SDL's audio subsystem and the returned value.
Probe openDevice() {
    Probe p;
    snd_lib_error_set_handler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        p.failure = fmt::format("No audio ({}): sounds go to the null device", SDL_GetError());
        return p;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    p.device = SDL_OpenAudioDevice(nullptr, 0, &want, &p.spec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!p.device) {
        p.failure = fmt::format("No audio device ({}): sounds go to the null device", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return p;
    }
    p.driver = SDL_GetCurrentAudioDriver();
    return p;
}

// Main thread: the device takes over from the null device (it starts paused, so nothing was
// mixed twice).
bool adopt(Probe p) {
    State& s = st();
    if (!p.device) {
        Log::Info(p.failure);
        return false;
    }
    s.channels = p.spec.channels;
    s.freq = p.spec.freq;
    s.device = p.device;
    s.name = "SDL " + p.driver;
    Log::Infof("Audio: {} at {} Hz, {} channels", s.name, p.spec.freq, static_cast<int>(p.spec.channels));
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Takes the opener's result once it is there; `wait` blocks until it is.
void collectProbe(bool wait) {
    State& s = st();
    if (!s.opener.joinable() || (!wait && !s.probed.load(std::memory_order_acquire))) return;
    s.opener.join();
    s.probed = false;
    adopt(std::move(s.probe));
    s.probe = {};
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
    collectProbe(false);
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
    collectProbe(true);
    if (s.device) return true;
    return adopt(openDevice());
}

void AudioSystem::OpenDeviceInBackground() {
    State& s = st();
    if (s.device || s.opener.joinable()) return;
    s.opener = std::thread([&s] {
        s.probe = openDevice();
        s.probed.store(true, std::memory_order_release);
    });
}

void AudioSystem::CloseDevice() {
    State& s = st();
    collectProbe(true);
    if (!s.device) return;
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
    s.name = "null";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::deviceOpen() { return st().device != 0; }
bool AudioSystem::deviceOpening() { return st().opener.joinable(); }
std::string AudioSystem::deviceName() { return st().name; }

void AudioSystem::Dump(std::ostream& out) {
    FieldWriter w;
    w.Word("audio");
    w.Word("device");
    w.Word(st().name);
    w.EndLine(out);
    for (auto& e : st().record) {
        w.Word("frame");
        w.Word(std::to_string(e.frame));
        w.Word(e.action);
        w.Word(e.clip);
        w.Word(e.source);
        w.EndLine(out);
    }
}

void AudioSystem::Register() {
    if (!Services::Add({"audio", [] {
            State& s = st();
            s.mixer.StopAll();
            s.record.clear();
            s.sources.clear();
            s.nullFrames = 0;
            AudioListener::volume = 1;
            AudioListener::pause = false;
            Engine::Get().AddStage(Stage::Render, [] { Tick(); });
        }}))
        return;
    ScriptDriver::RegisterDump("audio", [](std::ostream& out) { Dump(out); });
}

}  // namespace engine
