#pragma once
// A camera picture as the encounter shows it: frames of RGB pixels handed from whatever reads
// the device (a worker thread) to the main thread, which only ever takes the latest one.
#include "engine/core/result.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kits::webcam {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes per pixel, rows top first, as cameras deliver them
    long sequence = 0;         // counts frames delivered by the source, from 1
};

struct CameraDevice {
    std::string name;  // what Open takes: a device path such as /dev/video0
    bool isFrontFacing = false;
};

// One opened camera stream. Open and Close on the main thread; frames arrive in between.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Opens the device and starts delivering; the failure says why (no device, busy, format).
    virtual engine::Result<> Open() = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    // The newest frame not taken yet, if any; copies into `out` (its buffer is reused).
    virtual bool TakeLatest(Frame& out) = 0;
    // Set when a stream that was open failed (unplugged, read error); the text says why.
    virtual std::string streamError() const = 0;
};

// The hand-over between a reading thread and the main thread: the reader fills the back
// buffer, Publish swaps it to the front, TakeLatest copies the front out once.
class FrameMailbox {
public:
    Frame& back() { return back_; }
    void Publish();
    bool TakeLatest(Frame& out);
    void Clear();

private:
    std::mutex mutex_;
    Frame back_, front_;
    bool fresh_ = false;
    long published_ = 0;
};

// Lists the cameras and opens one. The default backend is Video4Linux; tests put in their own.
class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    virtual std::vector<CameraDevice> Devices() = 0;
    virtual std::unique_ptr<FrameSource> Create(const CameraDevice& device) = 0;
};

class Webcam {
public:
    static CameraBackend& Backend();
    // Replaces the backend (null restores Video4Linux).
    static void SetBackend(std::unique_ptr<CameraBackend> backend);
};

}  // namespace kits::webcam
