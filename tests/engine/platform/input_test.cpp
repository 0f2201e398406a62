/*
 * Checks touches, emulated pinches and keyboard axes as the game reads them from Input. Events
 * come from a script, from PinchEmulator or straight from Enqueue, and a frame step turns them
 * into the touch phases, deltas and axis values under test. Input has to be read after that step,
 * and a phase such as Ended lasts one frame, so the number of steps between feeding and checking
 * matters.
 */
#include "../render/render_fixture.h"

#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/platform/pinch_emulator.h"
#include "engine/script/script_driver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {
using test::MediaFixture;

// Runs a script through the same path a player's input takes, recording input each frame.
struct ScriptedFrames {
    ScriptDriver driver;
    std::ostringstream out;
    explicit ScriptedFrames(const std::string& text) {
        // Done before loading, as LoadText already refuses commands it cannot understand.
        RegisterEngineScriptCommands();
        auto loaded = driver.LoadText(text, "test");
        EXPECT_TRUE(loaded) << loaded.message();
    }
    // Frames until the script ends; `each` sees the state of every frame.
    void run(MediaFixture& f, const std::function<void()>& each) {
        // Feeding the script, stepping and then calling `each` lets the callback see the result of
        // this frame's commands. The guard stops a script that never ends.
        for (int guard = 0; guard < 1000 && driver.BeforeFrame(out); ++guard) {
            f.step();
            each();
        }
    }
};

TEST(Touch, ScriptedSwipeGoesThroughEveryPhaseWithDeltas) {
    MediaFixture f(540, 960);
    ScriptedFrames s("swipe 100 800 400 200 0.1\nframes 2\n");
    std::vector<TouchPhase> phases;
    Vector2 moved{0, 0};
    Vector2 last{0, 0};
    s.run(f, [&] {
        // The script's trailing frames hold no touch, and GetTouch(0) needs one.
        if (Input::touchCount() == 0) return;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        phases.push_back(t.phase);
        moved += t.deltaPosition;
        last = t.position;
    });
    ASSERT_GE(phases.size(), 3u);
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases[1], TouchPhase::Moved);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    // From the top-left script pixels to input pixels (bottom left, y up).
    EXPECT_EQ(last, (Vector2{400, 760}));
    // The summed deltas must equal the whole path, so no movement may get lost between phases: y
    // goes from 960 - 800 = 160 to 760.
    EXPECT_EQ(moved, (Vector2{300, 600}));
    f.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Touch, TwoFingersPinchFromTheRightDragAndTheWheel) {
    MediaFixture f;
    PinchEmulator pinch;
    // The emulator only collects events; they count once they are passed to Input and a frame has
    // run.
    auto feed = [&] {
        for (auto& e : pinch.Take()) Input::Enqueue(e);
        f.step();
    };
    auto gap = [] { return glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };

    pinch.RightDown({200, 300});
    feed();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    float start = gap();
    pinch.Move({230, 300});  // away from the anchor: the fingers spread
    feed();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // The fingers mirror each other: 30 pixels of mouse travel move one left and the other right,
    // so the gap grows by 60.
    EXPECT_FLOAT_EQ(gap(), start + 60);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, -30);
    pinch.Move({215, 300});
    feed();
    // The gap follows the distance from the anchor, now 15, so moving back closes it again.
    EXPECT_FLOAT_EQ(gap(), start + 30);
    pinch.RightUp();
    feed();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    f.step();
    EXPECT_EQ(Input::touchCount(), 0);

    pinch.Wheel(-2, {100, 100});  // two notches towards each other
    feed();
    ASSERT_EQ(Input::touchCount(), 2);
    // Each notch moves both fingers by kWheelStep, hence the factor 2 around the half gap.
    EXPECT_FLOAT_EQ(gap(), 2 * (PinchEmulator::kWheelHalfGap - 2 * PinchEmulator::kWheelStep));
    // A wheel has no release, so idle ticks lift the fingers. The count must be exact: a frame
    // later the Ended touch would be gone.
    for (int i = 0; i <= PinchEmulator::kWheelIdleFrames; ++i) {
        pinch.Tick();
        feed();
    }
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST(Keys, AxesFromArrowsAndWasdRawAndSmoothed) {
    MediaFixture f;
    ScriptedFrames s("key d 0.5\n");
    std::vector<float> smooth;
    s.run(f, [&] {
        smooth.push_back(Input::GetAxis("Horizontal"));
        if (smooth.size() == 2) {
            EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
        }
    });
    // Smoothed: 3 units per second on the manual clock, capped at 1.
    ASSERT_GE(smooth.size(), 21u);
    // 0.05 is added per frame, giving 0.1 on the second; the 21st would be at 1.05 and is held at
    // 1.
    EXPECT_NEAR(smooth[1], 2 * 3.0f / 60, 1e-5f);
    EXPECT_FLOAT_EQ(smooth[20], 1);
    f.step();  // the release the script sent last
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);

    Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, KeyCode::DownArrow});
    Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, KeyCode::W});  // opposite keys cancel
    f.step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    // The arrow is still down, so letting go of W uncovers its -1.
    Input::Enqueue({InputEvent::Type::KeyUp, 0, {}, KeyCode::W});
    f.step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1);
}

}  // namespace
}  // namespace engine
