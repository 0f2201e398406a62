#pragma once
// The audio device and what was played. Headless (or with no sound card) the null device
// advances the voices with the frame clock and nothing is heard; either way every play, one-shot,
// pause and stop is recorded for tests and `dump audio`.
#include "engine/audio/mixer.h"

#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct AudioEvent {
    long frame;
    std::string action;  // "play", "oneshot", "pause", "unpause", "stop"
    std::string clip;
    std::string source;  // path of the source's object
};

class AudioSystem {
public:
    // Adds the audio service (the per-frame audio stage) and `dump audio` (once).
    static void Register();
    // Opens the SDL audio device; without one, a log line and the null device.
    static bool OpenDevice();
    // The same on a worker thread, so the first frame never waits for the driver probe. Until
    // the device is open the null device keeps the voices moving in frame time: a sound started
    // before is heard from where it has got to by then (its beginning is lost, never its timing),
    // and one that ended before is not heard at all. The frame's audio stage takes the device on.
    static void OpenDeviceInBackground();
    // Waits for a probe still running, then closes the device.
    static void CloseDevice();
    static bool deviceOpen();
    static bool deviceOpening();
    static std::string deviceName();

    static Mixer& mixer();
    static void Record(const std::string& action, const std::string& clip, const std::string& source);
    static const std::vector<AudioEvent>& record();
    static void ClearRecord();
    static void Dump(std::ostream& out);

    // Sources that sync each frame (an enabled source adds itself).
    static void Track(class AudioSource* source);
    // Once per frame: sources to the mixer; the null device mixes the frame's time.
    static void Tick();
    static constexpr int kNullRate = 48000;
};

}  // namespace engine
