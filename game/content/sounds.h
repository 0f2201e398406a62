#pragma once
// Synthesized sounds, registered as clips under "Sounds/...": made on first load (or on a
// worker through Resources::SynthesizeAllClips) and kept. Mono, 22050 Hz.
#include "engine/audio/audio_clip.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game::content {

inline constexpr int kSoundRate = 22050;

// Every sound path, for the registry and its tests.
const std::vector<std::string>& SoundPaths();
// "Sounds/Cry_" + breed name; `breed` 0..6 in the template order.
std::string CryPath(int breed);

// Builds the clip of a sound path; null for a path that is not a sound.
std::shared_ptr<engine::AudioClip> SynthesizeSound(const std::string& path);

}  // namespace game::content
