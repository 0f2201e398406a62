/*
 * Feeds key events, an axis value and on-screen stick gestures to the touch input, then checks
 * which device is active and what direction it gives. Each test boots its own engine through the
 * fixture. Keys, the axis and the stick press get a stepped frame before the result is read, while
 * the drag and the switch-off are checked at once.
 */
#include "kits/touch/touch_input.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "kits/location/location_kit.h"
#include "kits/touch/on_screen_stick.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using kits::touch::DeviceKind;
using kits::touch::TouchInput;

struct TouchFixture {
    TouchFixture() {
        kits::location::RegisterLocationKit();
        // Boots the engine, so it must come before the UI root and the stick are created.
        f = std::make_unique<testing_support::SceneFixture>();
        auto* root = engine::UI::CreateRoot("UI")->transform();
        stick = engine::UI::Create<kits::touch::OnScreenStick>("Stick", root, {100, 100}, {0, -200});
        f->step();
    }
    // Queues one event and steps a frame, so the caller can check the result straight away.
    void key(KeyCode k, bool down) {
        Input::Enqueue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, 0, {0, 0}, k});
        f->step();
    }
    std::unique_ptr<testing_support::SceneFixture> f;
    kits::touch::OnScreenStick* stick = nullptr;
};

TEST(TouchInput, TheLastUsedDeviceIsActiveAndGivesTheDirection) {
    TouchFixture t;
    EXPECT_EQ(TouchInput::activeDevice(), DeviceKind::Placeholder);
    EXPECT_EQ(TouchInput::direction(), (engine::Vector2{0, 0}));
    t.key(KeyCode::W, true);
    EXPECT_EQ(TouchInput::activeDevice(), DeviceKind::Keyboard);
    EXPECT_EQ(TouchInput::direction(), (engine::Vector2{0, 1}));  // unsmoothed: full at once
    t.key(KeyCode::W, false);
    // Letting go brings the direction back to zero but leaves the keyboard active until another
    // device is used.
    EXPECT_EQ(TouchInput::activeDevice(), DeviceKind::Keyboard);
    EXPECT_EQ(TouchInput::direction(), (engine::Vector2{0, 0}));
    // A gamepad feeds the axes without keys.
    Input::SetAxisSource("Horizontal", -0.5f);
    t.f->step();
    EXPECT_EQ(TouchInput::activeDevice(), DeviceKind::Gamepad);
    EXPECT_EQ(TouchInput::direction(), (engine::Vector2{-0.5f, 0}));
    Input::SetAxisSource("Horizontal", 0);
}

TEST(TouchInput, StickShowsOnlyWithTheTouchControlsAndReadsItsKnob) {
    TouchFixture t;
    EXPECT_FALSE(t.stick->gameObject()->activeSelf());  // off until switched on
    TouchInput::SetTouchControlsEnabled(true);
    EXPECT_TRUE(t.stick->gameObject()->activeSelf());
    t.f->step();
    const engine::Rect r = t.stick->worldRect();
    const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    t.stick->OnUIPress(centre + engine::Vector2{0, 200});  // beyond the ring: full forward
    t.f->step();
    EXPECT_EQ(TouchInput::activeDevice(), DeviceKind::TouchStick);
    EXPECT_NEAR(TouchInput::direction().y, 1, 1e-5);
    EXPECT_NEAR(TouchInput::direction().x, 0, 1e-5);
    // The second argument is the move since the press: from (0, 200) to (25, 0) is (25, -200). The
    // position alone explains the expected 0.5.
    t.stick->OnUIDrag(centre + engine::Vector2{25, 0}, {25, -200});
    EXPECT_NEAR(TouchInput::direction().x, 0.5f, 1e-5);
    TouchInput::SetTouchControlsEnabled(false);
    EXPECT_FALSE(t.stick->gameObject()->activeSelf());
    EXPECT_FALSE(t.stick->held());  // hidden: released
    EXPECT_EQ(TouchInput::direction(), (engine::Vector2{0, 0}));
}

}  // namespace
