/*
 * Plays a camera without a device or a reading thread. Create looks up the fault for a device
 * name, Open turns that fault into a failure or opens the source, and Push fills the mailbox that
 * TakeLatest reads. A frame can be pushed at any time but is handed out only while the source is
 * open.
 */
#include "kits/webcam/fake_frame_source.h"

#include <fmt/format.h>

namespace kits::webcam {

engine::Result<> FakeFrameSource::Open() {
    // Failed attempts count as well.
    ++opens;
    switch (fault_) {
    case FakeFault::NoDevice: return engine::Result<>::Fail(fmt::format("{} cannot be opened: No such device", name_));
    case FakeFault::Busy: return engine::Result<>::Fail(fmt::format("{} is busy (another program uses it)", name_));
    case FakeFault::BadFormat:
        return engine::Result<>::Fail(fmt::format("{} delivers no picture format that converts to RGB", name_));
    case FakeFault::None: break;
    }
    open_ = true;
    return {};
}

bool FakeFrameSource::TakeLatest(Frame& out) { return open_ && mailbox_.TakeLatest(out); }

void FakeFrameSource::Push(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Frame& f = mailbox_.back();
    f.width = width;
    f.height = height;
    // A 2 by 2 picture takes 12 bytes.
    f.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i + 2 < f.rgb.size(); i += 3) {
        f.rgb[i] = r;
        f.rgb[i + 1] = g;
        f.rgb[i + 2] = b;
    }
    mailbox_.Publish();
}

std::vector<CameraDevice> FakeCameraBackend::Devices() {
    std::vector<CameraDevice> out;
    for (auto& d : devices) out.push_back(d.device);
    return out;
}

std::unique_ptr<FrameSource> FakeCameraBackend::Create(const CameraDevice& device) {
    FakeFault fault = FakeFault::NoDevice;
    // A name not in the list keeps NoDevice, so its Open fails. If two entries share a name, the
    // later one sets the fault.
    for (auto& d : devices)
        if (d.device.name == device.name) fault = d.fault;
    auto source = std::make_unique<FakeFrameSource>(device.name, fault);
    // The entry is not removed when the source is destroyed, so use it only while the caller keeps
    // that source.
    created.push_back(source.get());
    return source;
}

}  // namespace kits::webcam
