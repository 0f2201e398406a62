/*
 * Validates and cleans raw samples once at creation, so that the mixer can read clips without
 * checking them.
 */
#include "engine/audio/audio_clip.h"

#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
    // Also keeps a zero channel count from reaching the modulo below. Five stereo samples are cut
    // to four, which makes two frames.
    if (channels < 1 || channels > 2 || frequency < 8000 || frequency > 192000) {
        Log::Errorf("Audio clip '{}' refused: {} channels at {} Hz (1 or 2 channels, 8000..192000 Hz)", name, channels, frequency);
        return nullptr;
    }
    // A partial last frame is dropped; non-finite samples would poison the whole mix.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    for (auto& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

}  // namespace engine
