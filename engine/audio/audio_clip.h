#pragma once
// A sound as sample frames (interleaved floats in -1..1, one or two channels). The game
// synthesizes its clips; they are shared (std::shared_ptr) between sources.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Channels 1 or 2, frequency 8000..192000 Hz; anything else gives null with a log line.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    // Sample of `channel` at `frame` (mono clips give the same sample on every channel).
    float Sample(size_t frame, int channel) const {
        return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel < channels_ ? channel : 0)];
    }

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
        : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
};

}  // namespace engine
