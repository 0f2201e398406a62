/*
 * Passes frames between threads through two buffers and holds the camera backend. The mutex guards
 * the swap and the copy, but back() takes no lock, so only the reading thread may touch that
 * buffer.
 */
#include "kits/webcam/frame_source.h"

#include "engine/core/services.h"
#include "kits/webcam/v4l2_frame_source.h"

namespace kits::webcam {

void FrameMailbox::Publish() {
    std::lock_guard lock(mutex_);
    // Swaps buffers without copying pixels. An untaken frame is replaced: after publishing 4 and
    // 5, a take yields 5.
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
    // The count in published_ runs on, so sequence numbers don't restart.
    fresh_ = false;
}

namespace {
// The device backend, made on first use unless a test handed in its own.
struct Backend {
    std::unique_ptr<CameraBackend> b;
};
std::unique_ptr<CameraBackend>& backend() { return engine::Services::Get<Backend>().b; }
}  // namespace

CameraBackend& Webcam::Backend() {
    if (!backend()) backend() = std::make_unique<V4l2Backend>();
    return *backend();
}

void Webcam::SetBackend(std::unique_ptr<CameraBackend> b) { backend() = std::move(b); }

}  // namespace kits::webcam
