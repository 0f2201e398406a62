#pragma once
// A camera made in code, for tests and for machines without one: it fails the way a real one
// can (no device, busy, unsupported format) or delivers the frames pushed into it.
#include "kits/webcam/frame_source.h"

namespace kits::webcam {

enum class FakeFault { None, NoDevice, Busy, BadFormat };

class FakeFrameSource : public FrameSource {
public:
    FakeFrameSource(std::string name, FakeFault fault) : name_(std::move(name)), fault_(fault) {}
    engine::Result<> Open() override;
    void Close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool TakeLatest(Frame& out) override;
    std::string streamError() const override { return error_; }

    // A frame of one colour, as the device would deliver it next.
    void Push(int width, int height, uint8_t r, uint8_t g, uint8_t b);
    void FailStream(std::string why) { error_ = std::move(why); }
    const std::string& name() const { return name_; }
    int opens = 0;

private:
    std::string name_;
    FakeFault fault_;
    bool open_ = false;
    FrameMailbox mailbox_;
    std::string error_;
};

class FakeCameraBackend : public CameraBackend {
public:
    struct Device {
        CameraDevice device;
        FakeFault fault = FakeFault::None;
    };
    std::vector<Device> devices;
    // The sources made so far, in order (owned by whoever opened them).
    std::vector<FakeFrameSource*> created;

    std::vector<CameraDevice> Devices() override;
    std::unique_ptr<FrameSource> Create(const CameraDevice& device) override;
};

}  // namespace kits::webcam
