#pragma once
// Frame time as the game reads it. The engine loop advances it once per frame from the
// injected clock (real, or the manual fixed-step clock of tests and scripts).
#include <atomic>
#include <cstdint>

namespace engine {

class Time {
public:
    static float time() { return static_cast<float>(time_); }
    static float deltaTime() { return deltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static long frameCount() { return frameCount_.load(std::memory_order_relaxed); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    // Length of one physics step in scaled seconds (50 Hz unless a scene changes it).
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void setFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0001f ? step : 0.0001f; }

    // Precise values for the engine's own schedulers.
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static double realtimeAsDouble() { return realtime_; }

    // Called by the frame loop with the real seconds elapsed since the previous frame.
    static void BeginFrame(double realDelta);
    static void Reset();

private:
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double realtime_ = 0;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    // Atomic: the log stamps lines written by worker threads with it.
    static inline std::atomic<long> frameCount_{0};
    static inline float fixedDeltaTime_ = 0.02f;
};

}  // namespace engine
