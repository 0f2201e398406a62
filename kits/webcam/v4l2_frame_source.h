#pragma once
// Cameras through Video4Linux. libv4l2 converts whatever the device delivers into RGB24, so a
// device it cannot convert is the one "unsupported format" case. Frames are read on a worker
// thread into a mailbox; the main thread takes the newest.
#include "kits/webcam/frame_source.h"

#include <atomic>
#include <thread>

namespace kits::webcam {

class V4l2FrameSource : public FrameSource {
public:
    static constexpr int kWantedWidth = 640, kWantedHeight = 480;
    explicit V4l2FrameSource(std::string path) : path_(std::move(path)) {}
    ~V4l2FrameSource() override { Close(); }

    engine::Result<> Open() override;
    void Close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool TakeLatest(Frame& out) override { return mailbox_.TakeLatest(out); }
    std::string streamError() const override;

private:
    void readLoop();
    std::string path_;
    int fd_ = -1;
    int width_ = 0, height_ = 0;
    size_t frameBytes_ = 0;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    FrameMailbox mailbox_;
    mutable std::mutex errorMutex_;
    std::string error_;
};

class V4l2Backend : public CameraBackend {
public:
    // /dev/video* nodes that can capture video, in name order.
    std::vector<CameraDevice> Devices() override;
    std::unique_ptr<FrameSource> Create(const CameraDevice& device) override;
};

}  // namespace kits::webcam
