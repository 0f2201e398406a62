// Touch phases and axes from scripted input, through the same queue a person's input takes.
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/script/script_driver.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;
using testing_support::SceneFixture;

namespace {
// Runs a script line by line, recording what Input showed each frame.
std::vector<std::string> runAndWatch(SceneFixture& f, const std::string& script, int frames,
                                     const std::function<std::string()>& watch) {
    // Commands must be registered before a script is loaded, because LoadText already rejects
    // names it does not know.
    RegisterEngineScriptCommands();
    ScriptDriver d;
    auto loaded = d.LoadText(script, "input.script");
    EXPECT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    std::vector<std::string> seen;
    // The driver queues its input, the step consumes it, and then watch reads it, so entry i is
    // what game code saw in frame i. The result of BeforeFrame is ignored so that frames after the
    // script's end are recorded too.
    for (int i = 0; i < frames; ++i) {
        d.BeforeFrame(out);
        f.step();
        seen.push_back(watch());
    }
    return seen;
}

std::string phaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    // Reached only by a value outside the listed phases; the switch itself has no default.
    return "?";
}
}  // namespace

TEST(Input, SwipeGivesTouchPhasesAndBottomLeftPositions) {
    SceneFixture f;
    auto seen = runAndWatch(f, "swipe 100 900 100 500 0.05\nwait 0.1\n", 7, [] {
        if (Input::touchCount() == 0) return std::string("none");
        Touch t = Input::GetTouch(0);
        // The cast cuts off the fraction. The swipe covers 400 pixels in 3 frames, so y runs 60,
        // 193.3, 326.7, 460 and is recorded as 60, 193, 326, 460.
        return phaseName(t.phase) + "@" + std::to_string(static_cast<int>(t.position.y));
    });
    // 0.05 s = 3 frames of movement; y is flipped: 900 from the top is 60 from the bottom.
    EXPECT_EQ(seen, (std::vector<std::string>{"began@60", "moved@193", "moved@326", "moved@460", "ended@460",
                                              "none", "none"}));
}

TEST(Input, TapIsPressThenReleaseOnTheNextFrame) {
    SceneFixture f;
    auto seen = runAndWatch(f, "tap 10 20\nwait 0.05\n", 3, [] {
        return std::string(Input::GetMouseButtonDown(0) ? "down" : "") + (Input::GetMouseButtonUp(0) ? "up" : "") +
               (Input::GetMouseButton(0) ? "held" : "");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"downheld", "up", ""}));
    // The script's y of 20 from the top becomes 960 - 20 = 940 from the bottom, and the position
    // stays after the release.
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 940));
}

TEST(Input, KeysDriveTheAxesAndMouseAxisFollowsThePointer) {
    SceneFixture f;
    // Holding the key for 1 s covers 60 frames, so entries 0 to 59 read 1. Entry 62 is checked
    // instead of 60 to leave room for the release.
    auto seen = runAndWatch(f, "key right 1\nwait 0.5\n", 90, [] { return std::to_string(Input::GetAxisRaw("Horizontal")); });
    EXPECT_EQ(seen[0], std::to_string(1.0f));
    EXPECT_EQ(seen[59], std::to_string(1.0f));
    EXPECT_EQ(seen[62], std::to_string(0.0f));
    // The first move sets a known starting point. The second one is 30 right and 10 down, and a
    // tenth of a unit per pixel gives 3 and -1.
    Input::Enqueue({InputEvent::Type::MouseMove, 0, {100, 100}});
    f.step();
    Input::Enqueue({InputEvent::Type::MouseMove, 0, {130, 90}});
    f.step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    // The mouse axes report the movement of one frame, so a frame without any reads 0 again.
    f.step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, KeyCode::A});
    // Six frames are 0.1 s, so at 3 units per second the axis has reached about -0.3 and not yet
    // -1.
    f.step(6);
    float smoothed = Input::GetAxis("Horizontal");
    EXPECT_LT(smoothed, 0.0f);
    EXPECT_GT(smoothed, -1.0f) << "the smoothed axis ramps at 3 units per second";
}

TEST(Input, TypedTextArrivesWithTheNextFrameAndLastsOneFrame) {
    SceneFixture f;
    Input::EnqueueText("Zo");
    Input::EnqueueText("ë");
    EXPECT_EQ(Input::inputString(), "") << "not before the frame takes it";
    f.step();
    EXPECT_EQ(Input::inputString(), "Zoë");
    f.step();
    EXPECT_EQ(Input::inputString(), "");
    Input::EnqueueText("x");
    // The reset comes before any frame has taken the "x", so the next step has nothing to deliver.
    Input::Reset();
    f.step();
    EXPECT_EQ(Input::inputString(), "") << "a reset drops what was queued";
}

TEST(ScriptDriver, BadLinesNameFileAndLine) {
    RegisterEngineScriptCommands();
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nfly 2\n", "t.script:2: unknown command 'fly'"},
        {"# comment\n\nwait -1\n", "t.script:3: -1 is outside the range 0..86400 seconds"},
        {"tap 1\n", "t.script:1: tap takes X Y in pixels"},
        {"key nokey\n", "t.script:1: unknown key 'nokey'"},
        {"expect-log \"open\n", "t.script:1: unclosed quote"},
        {"dump nothing\n", "t.script:1: unknown dump 'nothing'"},
        {"fix 95 0\n", "t.script:1: 95 is outside the range -90..90 degrees"},
    };
    for (const auto& c : cases) {
        ScriptDriver d;
        auto loaded = d.LoadText(c.text, "t.script");
        EXPECT_FALSE(loaded);
        // Compares only as many characters as the expected text has, so a message may add more
        // after it.
        EXPECT_EQ(loaded.message().substr(0, std::string(c.error).size()), c.error);
    }
}

TEST(ScriptDriver, FailedWaitSaysWhatItWaitedForAndWhatItSaw) {
    SceneFixture f;
    RegisterEngineScriptCommands();
    ScriptDriver d;
    // Nothing ever loads that scene, so the command runs out its 0.1 s, which is 6 frames.
    ASSERT_TRUE(d.LoadText("scene Elsewhere 0.1\n", "w.script"));
    std::ostringstream out;
    int frames = 0;
    // The cap of 100 frames ends the loop even if the wait never times out; the frame count below
    // would then fail.
    while (d.BeforeFrame(out) && frames < 100) {
        f.step();
        ++frames;
    }
    EXPECT_TRUE(d.failed());
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(d.failure(), "w.script:1: waited 0.1 s for scene 'Elsewhere'; the active scene is 'Untitled'");
}
