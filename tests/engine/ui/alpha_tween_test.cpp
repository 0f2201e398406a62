// Alpha tweens end exactly on their end values, take the children along and never outlive the widget.
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// Runs alpha fades on widgets in a headless UI and checks them at chosen times. The first test
// chains two fades, the second started from the completion callback of the first: waiting until 1
// s, full at 2 s, waiting again until 2.5 s, gone at 3.5 s. The second test covers how a fade ends
// or is refused.
TEST(AlphaTween, ANoticeFadesInThenOutAndStaysActive) {
    UIFixture f;
    auto* notice = UI::Create<Panel>("addItemUI", f.rootT(), {300, 80});
    auto* text = UI::Create<Label>("addItemLabel", notice->transform(), {300, 80});
    text->text = "+1";
    notice->alpha = 0;
    bool shown = false;
    FadeAlpha(notice, 1, 1).SetDelay(1).OnComplete([&] {
        shown = true;
        FadeAlpha(notice, 0, 1).SetDelay(0.5f);
    });
    f.stepSeconds(0.9);
    EXPECT_EQ(notice->alpha, 0);  // still waiting
    f.stepSeconds(0.6);
    EXPECT_GT(text->finalAlpha(), 0);
    EXPECT_LT(text->finalAlpha(), 1);
    // At 2.05 s the second fade exists but is still in its delay, so alpha is exactly 1.
    f.stepSeconds(0.55);
    EXPECT_TRUE(shown);
    EXPECT_EQ(notice->alpha, 1);
    EXPECT_EQ(text->finalAlpha(), 1);
    f.stepSeconds(1.6);
    EXPECT_EQ(notice->alpha, 0);
    EXPECT_FALSE(text->visible());
    EXPECT_TRUE(notice->gameObject()->activeSelf());
}

TEST(AlphaTween, StopsWithItsWidgetAndRefusesObjectsWithoutOne) {
    UIFixture f;
    auto* panel = UI::Create<Panel>("Panel", f.rootT(), {100, 100});
    auto handle = FadeAlpha(panel->gameObject(), 0, 1);
    EXPECT_TRUE(handle.IsActive());
    Destroy(panel->gameObject());
    f.step(2);
    EXPECT_FALSE(handle.IsActive());
    // A refused fade still returns a handle, but an inactive one.
    EXPECT_FALSE(FadeAlpha(GameObject::Create("Plain"), 0, 1).IsActive());
    EXPECT_TRUE(f.logged("Plain has no widget"));
}
}  // namespace
