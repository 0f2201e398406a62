#include "engine/time/time.h"

namespace engine {

void Time::BeginFrame(double realDelta) {
    // Like the classic engine, one long stall never counts for more than a third of a second.
    const double maxDelta = 1.0 / 3.0;
    double step = realDelta > maxDelta ? maxDelta : realDelta;
    realtime_ += realDelta;
    unscaledTime_ += step;
    unscaledDeltaTime_ = static_cast<float>(step);
    double scaled = step * timeScale_;
    time_ += scaled;
    deltaTime_ = static_cast<float>(scaled);
    frameCount_.fetch_add(1, std::memory_order_relaxed);
}

void Time::Reset() {
    time_ = unscaledTime_ = realtime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    fixedDeltaTime_ = 0.02f;
}

}  // namespace engine
