// A button calls its operation once for a press and a release inside it, and never otherwise.
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// Stands in for the operation a button is bound to; the count shows both a lost call and a
// repeated one.
class ClickCounter : public Component {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }
};

// One row of the table. Positions are measured from the middle of the button, which is 200 by 80,
// so it reaches from -100 to 100 in x and from -40 to 40 in y.
struct PressCase {
    const char* name;
    Vector2 pressAt, releaseAt;
    bool interactable;
    bool coveredByPanel;
    int expected;
};

class ButtonPress : public testing::TestWithParam<PressCase> {};

TEST_P(ButtonPress, CallsItsOperationOnlyForAPressAndReleaseInside) {
    const PressCase& c = GetParam();
    UIFixture f;
    auto* target = GameObject::Create("Target")->AddComponent<ClickCounter>();
    auto* button = UI::Create<Button>("Ok", f.rootT(), {200, 80}, {0, 0});
    button->onClick.Add(target, &ClickCounter::Clicked, "Counter.Clicked");
    button->interactable = c.interactable;
    // Created after the button under the same parent and larger than it, so the panel covers the
    // button completely and, by blocking the pointer, takes the press.
    if (c.coveredByPanel) UI::Create<Panel>("Cover", f.rootT(), {300, 300})->blocksPointer = true;
    f.step();
    f.press(c.pressAt);
    f.release(c.releaseAt);
    // Extra frames after the release would reveal a click that is delivered again later.
    f.step(3);
    EXPECT_EQ(target->clicks, c.expected);
    // Holds for a release outside as well: the button must not stay stuck in the pressed look.
    if (c.interactable) EXPECT_NE(button->state(), ButtonState::Pressed);
    else EXPECT_EQ(button->state(), ButtonState::Disabled);
}

// x = 150 lies beyond the half width of 100, so two rows have just one end of the gesture inside,
// and neither counts as a click.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonPress,
                         testing::Values(PressCase{"inside", {10, 10}, {-20, 5}, true, false, 1},
                                         PressCase{"releasedOutside", {10, 10}, {150, 10}, true, false, 0},
                                         PressCase{"pressedOutside", {150, 10}, {10, 10}, true, false, 0},
                                         PressCase{"disabled", {10, 10}, {10, 10}, false, false, 0},
                                         PressCase{"underBlockingPanel", {10, 10}, {10, 10}, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Button, PressedStateWhileHeldAndNoCallAfterTheTargetDied) {
    UIFixture f;
    auto* holder = GameObject::Create("Target");
    auto* target = holder->AddComponent<ClickCounter>();
    auto* button = UI::Create<Button>("Ok", f.rootT(), {200, 80});
    button->onClick.Add(target, &ClickCounter::Clicked);
    int sounds = 0;
    // The comparison adds 1 only when the clip name matches, so the count also checks which sound
    // was asked for. The hook is shared by the whole class and holds a reference to a local.
    Button::SetClickSoundHook([&](const std::string& clip) { sounds += clip == "confirm"; });
    button->clickSound = "confirm";
    f.press({0, 0});
    EXPECT_EQ(button->state(), ButtonState::Pressed);
    f.release({0, 0});
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(sounds, 1);
    Destroy(holder);
    // Lets the destruction take effect before the next tap.
    f.step();
    f.tap({0, 0});  // the bound component is gone: the click is dropped, nothing dangles
    // The button itself still works: the click plays its sound even though the bound component no
    // longer receives it.
    EXPECT_EQ(sounds, 2);
    // Must be cleared before the test returns, because the hook refers to the local counter.
    Button::SetClickSoundHook(nullptr);
}

TEST(Toggle, EachClickFlipsAndReports) {
    UIFixture f;
    auto* toggle = UI::Create<Toggle>("Sound", f.rootT(), {200, 50});
    std::vector<bool> seen;
    toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
    // 90 left of the middle is still inside the 200 wide toggle. It starts off, so the first tap
    // reports true and the second false.
    f.tap({-90, 0});
    f.tap({-90, 0});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->isOn());
}

TEST(Slider, FollowsTheDragAlongItsTrack) {
    UIFixture f;
    auto* slider = UI::Create<Slider>("Volume", f.rootT(), {400, 40});
    f.press({-200, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    f.move({100, 0});
    f.step();
    // The track runs from -200 to 200, so x = 100 is (100 + 200) / 400 = 0.75.
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Released far beyond the right end, so a release that moved the slider would show as a
    // changed value.
    f.release({500, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);  // the release itself moves nothing
}
}  // namespace

// A click pressed and released within one frame closes the button's panel before the game's
// update runs; the press is still the UI's, so a tap on the world behind does not go through.
class PressWatcher : public Component {
public:
    int pressesOverUI = 0, pressesThrough = 0;
    void Update() override {
        // Only the frame in which the button goes down counts, so each press is recorded once,
        // either as the UI's or as the world's.
        if (!Input::GetMouseButtonDown(0)) return;
        (UI::IsPointerOverWidget(Input::mousePosition()) ? pressesOverUI : pressesThrough)++;
    }
};

class PanelCloser : public Component {
public:
    // Must be set before the first click, since Close() uses it without a check.
    GameObject* panel = nullptr;
    void Close() { panel->SetActive(false); }
};

TEST(Button, AOneFrameClickThatClosesItsPanelStillOwnsThePress) {
    UIFixture f;
    auto* panel = UI::Create<Panel>("Card", f.rootT(), {300, 300});
    // A child of the panel, so closing the panel deactivates the button while its own click is
    // being handled.
    auto* button = UI::Create<Button>("Ok", panel->transform(), {200, 80});
    auto* closer = GameObject::Create("Closer")->AddComponent<PanelCloser>();
    closer->panel = panel->gameObject();
    button->onClick.Add(closer, &PanelCloser::Close, "PanelCloser.Close");
    auto* watcher = GameObject::Create("World")->AddComponent<PressWatcher>();
    f.step();
    f.move({0, 0});
    // Both events are queued by hand before a single step, so that one frame takes in the press
    // and the release together.
    Input::Enqueue({InputEvent::Type::MouseDown, 0, UIFixture::px({0, 0})});
    Input::Enqueue({InputEvent::Type::MouseUp, 0, UIFixture::px({0, 0})});
    f.step();
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the click reached the button";
    EXPECT_EQ(watcher->pressesOverUI, 1);
    EXPECT_EQ(watcher->pressesThrough, 0);
    // The next press, where the panel was, is the world's.
    f.tap({0, 0});
    // The panel is inactive now, so the same point no longer hits a widget and the press goes
    // through.
    EXPECT_EQ(watcher->pressesThrough, 1);
}
