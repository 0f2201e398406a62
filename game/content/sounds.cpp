/*
 * Builds the game's effects and music from arithmetic alone. A path is looked up in a table of
 * makers; its maker sizes a mono buffer, mixes voices into it, and the sum is scaled to a peak and
 * handed over as a clip. A voice is a function of the time since its own start and a phase in 0..1
 * that follows its pitch. Noise and melodies come from hashes, so a path gives the same samples
 * whenever it is built. Because of the final scaling, gains only balance the voices of one clip
 * against each other.
 */
#include "game/content/sounds.h"

#include "engine/math/mathf.h"
#include "game/content/cat_looks.h"
#include "game/content/shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace game::content {
namespace {
using engine::AudioClip;
using engine::Mathf::PI;

constexpr float kRate = static_cast<float>(kSoundRate);

// Equal temperament from note 69 at 440 Hz: each 12 steps double the pitch, so 81 gives 880 Hz and
// 60 about 261.6 Hz.
float noteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// The samples of one clip while it is mixed. The length is fixed at construction and starts
// silent; voices are summed in, so their order does not matter.
struct Buffer {
    std::vector<float> s;
    explicit Buffer(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
    // Adds a voice from `start` seconds; `wrap` folds what runs past the end back to the
    // start, so a loop has no seam.
    void add(float start, float seconds, const std::function<float(float t, float phase)>& voice,
             const std::function<float(float t)>& freq, bool wrap = false) {
        float phase = 0;
        auto n = static_cast<size_t>(seconds * kRate);
        auto at = static_cast<size_t>(start * kRate);
        for (size_t i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / kRate;
            // Summing the step of each sample, instead of multiplying time by frequency, lets the
            // pitch change during a voice without a jump in the wave. The floor below keeps the
            // phase in 0..1, the range tri, square and saw are written for.
            phase += freq(t) / kRate;
            phase -= std::floor(phase);
            size_t k = at + i;
            if (k >= s.size()) {
                // Without wrap the rest of the voice is cut at the buffer's end, so a one-shot
                // clip must be long enough for its last decay.
                if (!wrap) break;
                k %= s.size();
            }
            s[k] += voice(t, phase);
        }
    }
    void normalize(float peak) {
        float m = 0;
        for (float v : s) m = std::max(m, std::abs(v));
        // A silent buffer has no peak to divide by and stays silent.
        if (m > 0)
            for (float& v : s) v *= peak / m;
    }
};

float sine(float p) { return std::sin(2 * PI * p); }
// Starts at its peak: 1 at phase 0, -1 at 0.5 and back to 1 at the end of the cycle.
float tri(float p) { return 4 * std::abs(p - 0.5f) - 1; }
float square(float p, float duty = 0.5f) { return p < duty ? 1.0f : -1.0f; }
float saw(float p) { return 2 * p - 1; }
// Attack then exponential decay.
float env(float t, float attack, float decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }
// Deterministic white noise from the sample index.
float noise(float t, unsigned seed) { return Hash01(static_cast<int>(t * kRate), 7, seed) * 2 - 1; }

// Moves the samples out of the buffer, so the buffer is spent after this call.
std::shared_ptr<AudioClip> clip(const std::string& name, Buffer& b, float peak = 0.8f) {
    b.normalize(peak);
    return AudioClip::Create(name, std::move(b.s), 1, kSoundRate);
}

// A pluck or chime of one note.
void note(Buffer& b, float start, int midi, float length, float decay, int wave, float gain, bool wrap = false) {
    float f = noteHz(midi);
    // Wave 0 is sine, 1 triangle, 2 a square that is high for 30% of the cycle, and other values
    // saw. Square and saw are halved, so at equal gain they peak at half the level of the first
    // two. The decay is a time constant, not a length: one decay after the attack about 37% is
    // left, and `length` cuts the rest.
    b.add(start, length, [=](float t, float p) {
        float v = wave == 0 ? sine(p) : wave == 1 ? tri(p) : wave == 2 ? square(p, 0.3f) * 0.5f : saw(p) * 0.5f;
        return v * env(t, 0.01f, decay) * gain;
    }, [f](float) { return f; }, wrap);
}

// Background music: a chord loop with bass, pad and a melody from the scale; `seed` picks
// the notes, so each track has its own tune. The loop length is whole bars.
std::shared_ptr<AudioClip> music(const std::string& name, int root, float bpm, const std::array<int, 4>& chords, unsigned seed,
                                 int leadWave) {
    const float beat = 60.0f / bpm;
    const int bars = 8;
    // Eight bars of four beats: at 96 bpm a beat is 0.625 s and the loop 20 s.
    Buffer b(beat * 4 * bars);
    const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    // Turns a scale step counted from 0 into a note, carrying whole octaves both ways. Step 9 is
    // major[2] + 12 = 16 above the root; step -1 is major[6] - 12 = 1 below it. The d - 6 makes
    // the division round down for negative steps.
    auto degree = [&](int d) { return root + major[((d % 7) + 7) % 7] + 12 * ((d >= 0 ? d : d - 6) / 7); };
    for (int bar = 0; bar < bars; ++bar) {
        // The four chords are played twice; c is the scale step of the chord's root, so 4 on root
        // 60 stacks steps 4, 6 and 8: notes 67, 71 and 74.
        int c = chords[static_cast<size_t>(bar % 4)];
        float t0 = static_cast<float>(bar) * 4 * beat;
        // The pad lasts 0.2 beats longer than its bar, so chords overlap; in the last bar that
        // tail wraps into the first.
        for (int k : {0, 2, 4})  // pad: the triad, soft and long
            note(b, t0, degree(c + k) , beat * 4.2f, beat * 2.5f, 0, 0.12f, true);
        for (int q = 0; q < 4; ++q)  // bass on every beat, octave on the off-beats
            note(b, t0 + static_cast<float>(q) * beat, degree(c) - 24 + (q % 2) * 12, beat, beat * 0.5f, 1, 0.35f, true);
        for (int e = 0; e < 8; ++e) {  // melody in eighths, with rests
            // The bar number goes into the hash, so the second pass over the chords draws its own
            // notes and rests. Values below 0.3 leave a rest.
            float r = Hash01(bar, e, seed);
            if (r < 0.3f) continue;
            // The 7 lifts the melody an octave above the chord's root. With c = 4 and a hash of
            // 0.5 the step is 4 + 2 + 7 = 13, which on root 60 is note 83.
            int d = c + static_cast<int>(Hash01(bar * 8 + e, 3, seed) * 5.0f) + 7;
            note(b, t0 + static_cast<float>(e) * beat / 2, degree(d), beat * 0.6f, beat * 0.3f, leadWave, 0.22f, true);
        }
        // A soft hat on the off-beats.
        for (int q = 0; q < 4; ++q)
            b.add(t0 + (static_cast<float>(q) + 0.5f) * beat, 0.05f, [](float t, float) { return noise(t, 11) * env(t, 0.001f, 0.012f) * 0.08f; },
                  [](float) { return 0.0f; }, true);
    }
    return clip(name, b, 0.6f);
}

// A meow: a buzzy tone that rises and falls, with an "ee-ow" vowel sweep.
std::shared_ptr<AudioClip> cry(int breed) {
    // Rows are indexed by breed number, so their order must match the breeds. `base` is in Hz,
    // `rise` the factor on it at the highest point, `length` in seconds and `buzz` the share of
    // saw.
    struct Voice { float base, rise, length, buzz; } voices[kBreedCount] = {
        {520, 1.5f, 0.55f, 0.35f},  // Abyssinian: bright and chirpy
        {430, 1.35f, 0.7f, 0.4f},   // American Shorthair
        {330, 1.25f, 0.8f, 0.5f},   // British Shorthair: low and round
        {560, 1.6f, 0.45f, 0.3f},   // Japanese Bobtail: short, sing-song
        {470, 1.3f, 0.6f, 0.25f},   // Russian Blue: quiet
        {400, 1.45f, 0.65f, 0.4f},  // Scottish Fold
        {600, 1.7f, 0.75f, 0.45f},  // Tonkinese: loud and chatty
    };
    const Voice v = voices[std::clamp(breed, 0, kBreedCount - 1)];
    // Leaves 0.05 s of silence after the call.
    Buffer b(v.length + 0.05f);
    auto pitch = [v](float t) {
        float x = t / v.length;
        // The pitch peaks at about 38% of the call, is back at the base by 77% and stays there.
        // Breed 0 goes from 520 Hz to 780 Hz and back.
        return v.base * (1 + (v.rise - 1) * std::sin(PI * std::min(x * 1.3f, 1.0f)));
    };
    b.add(0, v.length, [v](float t, float p) {
        float x = t / v.length;
        // The vowel: the upper harmonics swell in the middle of the call.
        float open = std::sin(PI * x);
        float tone = sine(p) + open * 0.6f * sine(2 * p) + open * 0.3f * sine(3 * p) + v.buzz * saw(p) * open;
        // A 40 ms fade in and a 120 ms fade out bring both ends to zero, so the call does not
        // click.
        float amp = std::min(1.0f, t / 0.04f) * std::min(1.0f, (v.length - t) / 0.12f);
        return tone * amp;
    }, pitch);
    return clip(std::string("Cry_") + BreedName(static_cast<Breed>(breed)), b);
}

// A glide mixed with noise: `noiseMix` 0 is pure tone, 1 pure noise. The pitch moves by equal
// ratios in equal times, so 300 to 1400 Hz passes about 648 Hz halfway; both ends must be above 0.
std::shared_ptr<AudioClip> sweep(const std::string& name, float seconds, float from, float to, float noiseMix, unsigned seed) {
    Buffer b(seconds);
    b.add(0, seconds, [=](float t, float p) {
        float x = t / seconds;
        float amp = std::sin(PI * x);
        return (sine(p) * (1 - noiseMix) + noise(t, seed) * noiseMix) * amp;
    }, [=](float t) { return from * std::pow(to / from, t / seconds); });
    return clip(name, b, 0.7f);
}

using Maker = std::function<std::shared_ptr<AudioClip>()>;
// The table is built once, on first use, but holds only functions; no samples are computed until a
// maker is called.
const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> m = [] {
        std::map<std::string, Maker> out;
        // The arguments after the name are root note, tempo, chord steps counted from 0, melody
        // seed and lead wave.
        out["Sounds/BGM_Map"] = [] { return music("BGM_Map", 60, 104, {0, 4, 5, 3}, 1, 1); };
        out["Sounds/BGM_Catch"] = [] { return music("BGM_Catch", 62, 132, {0, 5, 3, 4}, 2, 2); };
        out["Sounds/BGM_Register"] = [] { return music("BGM_Register", 65, 96, {0, 3, 4, 0}, 3, 0); };
        out["Sounds/BGM_Park"] = [] { return music("BGM_Park", 67, 88, {0, 5, 1, 4}, 4, 1); };
        out["Sounds/UI_Open"] = [] {
            Buffer b(0.25f);
            note(b, 0, 76, 0.12f, 0.06f, 1, 1);
            note(b, 0.07f, 83, 0.18f, 0.08f, 1, 1);
            return clip("UI_Open", b);
        };
        out["Sounds/UI_Confirm"] = [] {
            Buffer b(0.35f);
            note(b, 0, 84, 0.3f, 0.12f, 0, 1);
            // The same note an octave up, quieter and decaying twice as fast, brightens the start.
            note(b, 0, 96, 0.3f, 0.06f, 0, 0.4f);
            return clip("UI_Confirm", b);
        };
        out["Sounds/UI_Cancel"] = [] {
            Buffer b(0.3f);
            note(b, 0, 72, 0.14f, 0.06f, 2, 1);
            note(b, 0.1f, 65, 0.2f, 0.08f, 2, 1);
            return clip("UI_Cancel", b);
        };
        out["Sounds/Spin"] = [] { return sweep("Spin", 0.6f, 300, 1400, 0.5f, 21); };
        out["Sounds/Release"] = [] {
            Buffer b(0.6f);
            for (int k = 0; k < 5; ++k) note(b, 0.05f * static_cast<float>(k), 79 + 3 * k, 0.3f, 0.1f, 0, 0.8f);
            return clip("Release", b);
        };
        out["Sounds/Throw"] = [] { return sweep("Throw", 0.4f, 900, 250, 0.75f, 22); };
        out["Sounds/Hit"] = [] {
            Buffer b(0.25f);
            // A falling thump: the pitch drops from 160 Hz to 100 Hz over the 0.25 s.
            b.add(0, 0.25f, [](float t, float p) { return (sine(p) + noise(t, 23) * 0.5f) * env(t, 0.002f, 0.05f); },
                  [](float t) { return 160 - 240 * t; });
            return clip("Hit", b, 0.9f);
        };
        // A shutter: two short clicks of noise, the blade opening and closing.
        out["Sounds/Camera"] = [] {
            Buffer b(0.2f);
            b.add(0, 0.05f, [](float t, float) { return noise(t, 24) * env(t, 0.001f, 0.02f); }, [](float) { return 1.0f; });
            b.add(0.08f, 0.06f, [](float t, float) { return noise(t, 25) * env(t, 0.001f, 0.03f); }, [](float) { return 1.0f; });
            return clip("Camera", b, 0.7f);
        };
        out["Sounds/Capture"] = [] {
            Buffer b(1.2f);
            const int arp[6] = {72, 76, 79, 84, 88, 91};
            // The last note starts at 0.4 s and lasts 0.8 s, which just fills the buffer; later
            // starts or longer notes need a longer one.
            for (int k = 0; k < 6; ++k) note(b, 0.08f * static_cast<float>(k), arp[k], 0.8f, 0.25f, 0, 0.8f);
            return clip("Capture", b);
        };
        out["Sounds/LevelUp"] = [] {
            Buffer b(1.4f);
            const int fan[5] = {67, 72, 76, 79, 84};
            for (int k = 0; k < 5; ++k) note(b, 0.11f * static_cast<float>(k), fan[k], 0.25f, 0.12f, 2, 0.7f);
            // The closing chord enters at 0.6 s, while the last note of the run (0.44 to 0.69 s)
            // still sounds.
            for (int m : {72, 76, 79, 84}) note(b, 0.6f, m, 0.8f, 0.35f, 3, 0.5f);
            return clip("LevelUp", b);
        };
        // The breed is captured by value because the maker runs long after the loop has ended.
        for (int breed = 0; breed < kBreedCount; ++breed) out[CryPath(breed)] = [breed] { return cry(breed); };
        // The park's cat sounds: a short mew, a rolling trill, a paw's scratch and a purr.
        out["Sounds/Cat_Mew"] = [] {
            Buffer b(0.3f);
            b.add(0, 0.28f, [](float t, float p) { return (sine(p) + 0.4f * sine(2 * p)) * env(t, 0.02f, 0.1f); },
                  [](float t) { return 700 + 500 * std::sin(PI * t / 0.28f); });
            return clip("Cat_Mew", b);
        };
        out["Sounds/Cat_Trill"] = [] {
            Buffer b(0.5f);
            b.add(0, 0.48f, [](float t, float p) {
                // The loudness swings between 0.2 and 1.0, 28 times a second; it follows time, not
                // phase, so the rising pitch does not speed it up.
                const float flutter = 0.6f + 0.4f * sine(t * 28);
                return (sine(p) + 0.3f * tri(p)) * flutter * std::min(1.0f, t / 0.03f) * std::min(1.0f, (0.48f - t) / 0.1f);
            }, [](float t) { return 520 + 180 * t; });
            return clip("Cat_Trill", b);
        };
        out["Sounds/Cat_Scratch"] = [] {
            Buffer b(0.45f);
            // Each stroke has its own noise seed, so the three do not sound like copies.
            for (int k = 0; k < 3; ++k)
                b.add(0.14f * static_cast<float>(k), 0.1f, [k](float t, float) { return noise(t, 31 + k) * env(t, 0.005f, 0.03f); },
                      [](float) { return 0.0f; });
            return clip("Cat_Scratch", b, 0.6f);
        };
        out["Sounds/Cat_Purr"] = [] {
            Buffer b(1.6f);
            b.add(0, 1.6f, [](float t, float p) {
                // About 25 rumbles a second, swelling as it breathes in and out.
                const float rumble = 0.5f + 0.5f * sine(t * 25);
                // The absolute sine gives one swell per 0.8 s, so two breaths fit the clip.
                const float breath = 0.4f + 0.6f * std::abs(std::sin(PI * t / 0.8f));
                return (tri(p) * 0.7f + noise(t, 41) * 0.3f) * rumble * breath * std::min(1.0f, (1.6f - t) / 0.2f);
            }, [](float) { return 55.0f; });
            return clip("Cat_Purr", b, 0.7f);
        };
        return out;
    }();
    return m;
}
}  // namespace

// The clamp gives an out-of-range breed the path of the nearest valid one. The maker table takes
// its keys from here, so both stay in step.
std::string CryPath(int breed) { return std::string("Sounds/Cry_") + BreedName(static_cast<Breed>(std::clamp(breed, 0, kBreedCount - 1))); }

const std::vector<std::string>& SoundPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        // The table is an ordered map, so the paths come out sorted, not in the order they were
        // added.
        for (auto& [path, make] : makers()) out.push_back(path);
        return out;
    }();
    return paths;
}

// Nothing is kept here: each call computes the whole clip again, so callers should hold on to the
// result.
std::shared_ptr<AudioClip> SynthesizeSound(const std::string& path) {
    auto it = makers().find(path);
    return it == makers().end() ? nullptr : it->second();
}

}  // namespace game::content
