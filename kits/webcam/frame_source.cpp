/*
 * Hands the newest frame from one thread to another under a mutex, and keeps the camera backend,
 * made on first use.
 */
#include "kits/webcam/frame_source.h"

#include "kits/webcam/v4l2_frame_source.h"

namespace kits::webcam {

void FrameMailbox::Publish() {
    std::lock_guard lock(mutex_);
    // The swap overwrites a front frame nobody took: after three publishes without a take, the
    // reader gets sequence 3 only.
    std::swap(back_, front_);
    front_.sequence = ++published_;
    fresh_ = true;
}

bool FrameMailbox::TakeLatest(Frame& out) {
    std::lock_guard lock(mutex_);
    if (!fresh_) return false;
    out.width = front_.width;
    out.height = front_.height;
    out.rgb.assign(front_.rgb.begin(), front_.rgb.end());
    out.sequence = front_.sequence;
    fresh_ = false;
    return true;
}

void FrameMailbox::Clear() {
    std::lock_guard lock(mutex_);
    // published_ is kept, so sequence numbers go on rising after a clear.
    fresh_ = false;
}

namespace {
std::unique_ptr<CameraBackend>& backend() {
    static std::unique_ptr<CameraBackend> b;
    return b;
}
}  // namespace

CameraBackend& Webcam::Backend() {
    if (!backend()) backend() = std::make_unique<V4l2Backend>();
    return *backend();
}

void Webcam::SetBackend(std::unique_ptr<CameraBackend> b) { backend() = std::move(b); }

}  // namespace kits::webcam
