#pragma once
// Work posted from other threads (location fixes, advert callbacks) runs on the main thread at
// the start of the next frame. Posting is thread-safe.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far (the frame loop calls it).
    static void Drain();
    static size_t Pending();
};

}  // namespace engine
