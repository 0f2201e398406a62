/*
 * Finds capture nodes under /dev and streams from one of them on a worker thread. Open settles the
 * format and frame size before it starts readLoop, which waits for data, reads into the mailbox's
 * back buffer and publishes whole frames. Close joins the worker before it closes the descriptor,
 * so the thread cannot read from a closed one. A read failure ends the worker and leaves the
 * reason in error_, but the source still counts as open until Close.
 */
#include "kits/webcam/v4l2_frame_source.h"

#include <fmt/format.h>
#include <libv4l2.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

namespace kits::webcam {
namespace {
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    // A signal can interrupt the call, so EINTR means try again rather than failure.
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

bool canCapture(const std::string& path) {
    int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return errno == EBUSY;  // a busy camera is still a camera
    v4l2_capability cap{};
    bool ok = xioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    // capabilities covers the whole physical device and device_caps just this node. Without the
    // choice, a camera's metadata node could pass as a capture node.
    uint32_t caps = ok && (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    v4l2_close(fd);
    // READWRITE is required because readLoop uses read calls, not mapped buffers.
    return ok && (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_READWRITE);
}
}  // namespace

engine::Result<> V4l2FrameSource::Open() {
    if (isOpen()) return {};
    fd_ = v4l2_open(path_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) {
        int e = errno;
        if (e == EBUSY) return engine::Result<>::Fail(fmt::format("{} is busy (another program uses it)", path_));
        return engine::Result<>::Fail(fmt::format("{} cannot be opened: {}", path_, std::strerror(e)));
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWantedWidth;
    format.fmt.pix.height = kWantedHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may accept the call yet change the request, so the returned format is checked
    // too. A size other than 640 by 480 is accepted and used from here on.
    if (xioctl(fd_, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 ||
        format.fmt.pix.width == 0 || format.fmt.pix.height == 0) {
        // Saved first, since the calls in Close may overwrite errno.
        int e = errno;
        Close();
        if (e == EBUSY) return engine::Result<>::Fail(fmt::format("{} is busy (another program uses it)", path_));
        return engine::Result<>::Fail(fmt::format("{} delivers no picture format that converts to RGB", path_));
    }
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    frameBytes_ = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3;
    // Close leaves stop_ true, so a reopened source needs it cleared before the worker starts.
    stop_ = false;
    worker_ = std::thread([this] { readLoop(); });
    return {};
}

void V4l2FrameSource::readLoop() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 100 ms limit lets the loop notice stop_ when no frames arrive, which bounds the wait
        // in Close.
        int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        Frame& f = mailbox_.back();
        f.width = width_;
        f.height = height_;
        f.rgb.resize(frameBytes_);
        // A failed poll becomes -1 here, so it is reported like a failed read.
        ssize_t n = ready > 0 ? v4l2_read(fd_, f.rgb.data(), frameBytes_) : -1;
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // At 640 by 480 a read must return 921600 bytes; a shorter one ends the stream instead of
        // publishing a partly filled picture.
        if (n != static_cast<ssize_t>(frameBytes_)) {
            std::lock_guard lock(errorMutex_);
            error_ = n < 0 ? fmt::format("{} stopped: {}", path_, std::strerror(errno))
                           : fmt::format("{} sent a short frame", path_);
            return;
        }
        mailbox_.Publish();
    }
}

void V4l2FrameSource::Close() {
    stop_ = true;
    // A source that was never opened has no thread to join, so Close also works there and when the
    // destructor repeats it.
    if (worker_.joinable()) worker_.join();
    if (fd_ >= 0) v4l2_close(fd_);
    fd_ = -1;
    // Drops an untaken frame so that it does not turn up after a reopen.
    mailbox_.Clear();
}

std::string V4l2FrameSource::streamError() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

std::vector<CameraDevice> V4l2Backend::Devices() {
    std::vector<CameraDevice> out;
    std::error_code ec;
    // With ec, a /dev that cannot be opened gives an empty list instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("video", 0) != 0) continue;
        if (canCapture(entry.path().string())) out.push_back({entry.path().string(), false});
    }
    // Names compare as text, so /dev/video10 comes before /dev/video2.
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return out;
}

std::unique_ptr<FrameSource> V4l2Backend::Create(const CameraDevice& device) {
    return std::make_unique<V4l2FrameSource>(device.name);
}

}  // namespace kits::webcam
