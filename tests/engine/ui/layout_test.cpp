// The portrait column, anchors, alpha down the tree and the pointer-over tests.
#include "engine/host/application.h"
#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// Checks how a window size becomes a UI area 480 units wide, and how widgets are placed, faded and
// hit inside it. Widget positions count from the middle of their parent, with y upwards. Layout
// results are read after a step or a direct UILayout::Run, which carries changed sizes, depths and
// alphas into rectangles and hit tests. In this struct the column is in window pixels and
// unitsTall is the same height in UI units.
struct WindowCase {
    int w, h;
    Rect column;
    float unitsTall;
};

class Column : public testing::TestWithParam<WindowCase> {};

TEST_P(Column, PortraitWindowsUseAllOfItAndWideOnesACentredNineBySixteenColumn) {
    const WindowCase& c = GetParam();
    UIFixture f(c.w, c.h);
    EXPECT_EQ(UIScreen::column(), c.column);
    EXPECT_FLOAT_EQ(UIScreen::size().x, 480);
    EXPECT_NEAR(UIScreen::size().y, c.unitsTall, 1e-3);
    // The root's corners land on the column's corners, in both pixel conventions.
    Vector2 topLeft = UIScreen::UIToGUI({-240, c.unitsTall / 2});
    // The root's origin is its centre, so its top left corner is half the width to the left and
    // half the height up.
    EXPECT_NEAR(topLeft.x, c.column.x, 1e-3);
    EXPECT_NEAR(topLeft.y, 0, 1e-3);
    // Converting there and back must return the same point, so the two functions have to be exact
    // inverses, including the column's offset in a wide window.
    Vector2 back = UIScreen::InputToUI(UIScreen::UIToInput({12.5f, -40}));
    EXPECT_NEAR(back.x, 12.5f, 1e-3);
    EXPECT_NEAR(back.y, -40, 1e-3);
}

// For 1920 by 1080 the column is 1080 * 9 / 16 = 607.5 wide and starts at (1920 - 607.5) / 2 =
// 656.25. Its height in units is 1080 * 480 / 607.5 = 853.333.
INSTANTIATE_TEST_SUITE_P(Windows, Column,
                         testing::Values(WindowCase{540, 960, {0, 0, 540, 960}, 853.333f},
                                         WindowCase{1080, 2340, {0, 0, 1080, 2340}, 1040},
                                         WindowCase{1920, 1080, {656.25f, 0, 607.5f, 1080}, 853.333f}));

TEST(Layout, AnAnchoredWidgetKeepsItsDistanceToItsEdgeWhenTheWindowChanges) {
    UIFixture f(540, 960);
    auto* bar = UI::Create<Panel>("TopBar", f.rootT(), {0, 60});
    auto* rt = bar->rectTransform();
    // Both anchors sit on the parent's top edge and span its full width, so the size of 0 across
    // adds nothing to the stretched width. The offset of -30 is half the height of 60, which puts
    // the bar's top on the edge.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->setAnchoredPosition({0, -30});
    f.step();
    EXPECT_FLOAT_EQ(bar->worldRect().width, 480);  // stretched across
    EXPECT_NEAR(bar->worldRect().yMax(), UIScreen::size().y / 2, 1e-3);
    Screen::SetSize(540, 1170);  // a taller phone
    f.step();
    // The root is now 480 * 1170 / 540 = 1040 units tall, so the top edge moved from about 426.7
    // to 520 and the bar moved with it.
    EXPECT_NEAR(bar->worldRect().yMax(), UIScreen::size().y / 2, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, -30, 1e-3);
}

TEST(Layout, AlphaMultipliesDownTheTreeAndTransparentWidgetsAreNeitherDrawnNorHit) {
    UIFixture f;
    auto* panel = UI::Create<Panel>("Notice", f.rootT(), {300, 200});
    auto* button = UI::Create<Button>("Ok", panel->transform(), {100, 50});
    panel->alpha = 0.5f;
    button->alpha = 0.5f;
    f.step();
    // The button's own 0.5 times the panel's 0.5.
    EXPECT_FLOAT_EQ(button->finalAlpha(), 0.25f);
    EXPECT_TRUE(UI::IsPointerOverWidget(UIFixture::px({0, 0})));
    panel->alpha = 0;
    f.step();
    EXPECT_FALSE(button->visible());
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({0, 0})));
    panel->alpha = 1;
    panel->Hide();
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({0, 0})));
}

TEST(Layout, LaterSiblingsAndHigherDepthDrawOnTopAndTakeTheTap) {
    UIFixture f;
    auto* a = UI::Create<Button>("A", f.rootT(), {100, 100});
    auto* b = UI::Create<Button>("B", f.rootT(), {100, 100});
    // Both buttons cover the same spot. The layout is run by hand here, and again after the depth
    // change, before the hit test is asked.
    UILayout::Run();
    EXPECT_EQ(UILayout::HitTest({0, 0}), b);
    a->depth = 1;
    UILayout::Run();
    EXPECT_EQ(UILayout::HitTest({0, 0}), a);
}

TEST(PointerOver, TrueOverAnInputWidgetOrBlockingPanelFalseBesideOrOverPlainText) {
    UIFixture f;
    UI::Create<Button>("Shop", f.rootT(), {120, 60}, {-100, 300});
    UI::Create<Label>("Coins", f.rootT(), {120, 60}, {100, 300})->text = "120";
    UI::Create<Panel>("Dialog", f.rootT(), {200, 200}, {0, -200})->blocksPointer = true;
    f.step();
    EXPECT_TRUE(UI::IsPointerOverWidget(UIFixture::px({-100, 300})));
    // The button is 120 wide, so 61 units from its centre is one unit past its edge.
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({-100 + 61, 300})));  // just beside
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({100, 300})));        // a label only shows
    EXPECT_TRUE(UI::IsPointerOverWidget(UIFixture::px({50, -250})));
    EXPECT_FALSE(UI::IsPointerOverCanvas(UIFixture::px({-100, 300})));       // another kind of root
    // The no-argument form reads the pointer.
    f.move({-100, 300});
    f.step();
    EXPECT_TRUE(UI::IsPointerOverWidget());
}

TEST(PointerOver, CanvasRootsAnswerTheCanvasTest) {
    UIFixture f(480, 800, UIRootKind::Canvas);
    auto* banner = UI::Create<Panel>("Banner", f.rootT(), {480, 50}, {0, 375});
    banner->blocksPointer = true;
    f.step();
    // The banner is 50 tall around y = 375 and covers 350 to 400, the top of an 800-unit root.
    EXPECT_TRUE(UI::IsPointerOverCanvas(UIFixture::px({0, 380})));
    EXPECT_FALSE(UI::IsPointerOverCanvas(UIFixture::px({0, 0})));
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({0, 380})));
}

TEST(Layout, AScaledContainerScalesItsChildrenAndItsText) {
    UIFixture f;
    auto* menu = UI::CreateObject("Menu", f.rootT(), {200, 200}, {100, 0});
    auto* label = UI::Create<Label>("Title", menu->transform(), {100, 40}, {50, 0});
    menu->transform()->localScale = {0.5f, 0.5f, 1};
    f.step();
    // The child's offset is scaled too: 100 + 50 * 0.5 = 125.
    EXPECT_FLOAT_EQ(label->worldRect().x + label->worldRect().width / 2, 125);
    EXPECT_FLOAT_EQ(label->worldRect().width, 50);
    EXPECT_FLOAT_EQ(label->worldScale(), 0.5f);
    // The world position of a widget is its place in UI units.
    EXPECT_FLOAT_EQ(label->transform()->position().x, 125);
}
}  // namespace
