// The camera hand-over between the reading thread and the main thread, and a Video4Linux
// device that is not there.
#include "kits/webcam/fake_frame_source.h"
#include "kits/webcam/v4l2_frame_source.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
using kits::webcam::Frame;
using kits::webcam::FrameMailbox;

TEST(FrameMailbox, TheMainThreadTakesOnlyTheNewestFrameOnce) {
    FrameMailbox box;
    Frame out;
    EXPECT_FALSE(box.TakeLatest(out));
    std::thread reader([&] {
        for (int i = 1; i <= 200; ++i) {
            Frame& f = box.back();
            f.width = i;
            f.height = 1;
            f.rgb.assign(3, static_cast<uint8_t>(i));
            box.Publish();
        }
    });
    long last = 0;
    while (last < 200) {
        if (box.TakeLatest(out)) {
            EXPECT_GT(out.sequence, last);  // never an older frame, never the same one twice
            EXPECT_EQ(out.width, static_cast<int>(out.sequence));
            EXPECT_EQ(out.rgb[0], static_cast<uint8_t>(out.sequence));
            last = out.sequence;
        }
    }
    reader.join();
    EXPECT_FALSE(box.TakeLatest(out));
}

TEST(V4l2FrameSource, AMissingDeviceFailsToOpenWithItsReason) {
    kits::webcam::V4l2FrameSource source("/dev/video-none-here");
    auto opened = source.Open();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.message().find("/dev/video-none-here cannot be opened"), std::string::npos);
    EXPECT_FALSE(source.isOpen());
    Frame out;
    EXPECT_FALSE(source.TakeLatest(out));
    source.Close();  // closing what never opened is harmless
}

}  // namespace
