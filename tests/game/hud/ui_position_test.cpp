#include "game/hud/ui_position.h"

#include "engine/host/application.h"
#include "engine/log/log.h"
#include "engine/script/script_driver.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_layout.h"
#include "game/core/prefs_key.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {
using engine::Vector2;
using engine::Vector3;
using game::PrefsKey;
using game::UIPosition;
using Type = UIPosition::UIType;

constexpr float kTwoDecimals = 0.005f;

// A screen of w × h pixels whose recorded safe area is `safeHeight` tall, with one toolkit root
// and one canvas root to hang containers on.
struct PlacementFixture {
    testing_support::SceneFixture f;
    engine::UIRoot* toolkit;
    engine::UIRoot* canvas;

    PlacementFixture(int w, int h, float safeHeight, float bannerHeight = 50) {
        engine::Screen::SetSize(w, h);
        PrefsKey::SafeArea = {0, 0, static_cast<float>(w), safeHeight};
        PrefsKey::BannerHeight = bannerHeight;
        toolkit = engine::UI::CreateRoot("Toolkit");
        canvas = engine::UI::CreateRoot("Canvas", engine::UIRootKind::Canvas);
    }

    engine::Transform* widgetContainer(const std::string& name = "Bar") {
        return engine::UI::CreateObject(name, toolkit->transform(), {480, 80}, {7, 7})->transform();
    }
    engine::RectTransform* canvasContainer(Vector2 min, Vector2 max, const std::string& name = "Panel") {
        engine::GameObject* o = engine::UI::CreateObject(name, canvas->transform(), {40, 40}, {7, 7});
        auto* rt = o->GetComponent<engine::RectTransform>();
        // Set before the first layout pass, which then takes them as the reference.
        rt->anchorMin = min;
        rt->anchorMax = max;
        return rt;
    }
    // Built inactive and filled, as a scene builder does, then woken and stepped one frame.
    UIPosition* place(Type type, Vector3 offset, engine::Transform* widget, engine::RectTransform* canvasRect,
                      bool bannerAdapt = false, bool update = false) {
        auto* holder = engine::GameObject::Create("Placer");
        holder->SetActive(false);
        auto* p = holder->AddComponent<UIPosition>();
        p->CurrentUIType = type;
        p->Offset = offset;
        p->ContainerWidget = widget;
        p->ContainerCanvas = canvasRect;
        p->IsBannerAdapt = bannerAdapt;
        p->IsUpdate = update;
        holder->SetActive(true);
        f.step();
        return p;
    }
    // A component that never wakes, to ask its rules directly.
    UIPosition* rules() {
        auto* holder = engine::GameObject::Create("Rules");
        holder->SetActive(false);
        return holder->AddComponent<UIPosition>();
    }
};

Vector3 localOf(engine::Component* c) { return c->transform()->localPosition; }

TEST(UIPosition, WidgetSitsOnTopEdgeOfSafeArea) {
    struct Case {
        const char* what;
        int w, h;
        float safe;
        Vector3 offset;
        bool banner;
        float bannerHeight;
        float y;
    };
    const Case cases[] = {
        {"notched phone", 1080, 2340, 2256, {0, 0, 0}, false, 50, 482.67f},
        {"notched phone under banner", 1080, 2340, 2256, {0, 0, 0}, true, 50, 432.67f},
        {"offset moves it, z taken as is", 1080, 2340, 2256, {10, -30, 2}, false, 50, 452.67f},
        {"banner and offset", 1080, 2340, 2256, {0, -30, 0}, true, 66.67f, 386.0f},
        {"no notch", 540, 960, 960, {0, 0, 0}, false, 50, 426.67f},
        // 1920 × 1080 puts the UI in a 607.5 × 1080 column: 853.33 units tall.
        {"wide window, column", 1920, 1080, 1080, {0, 0, 0}, false, 50, 426.67f},
        {"wide window with notch", 1920, 1080, 1000, {0, 0, 0}, false, 50, 363.46f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementFixture fx(c.w, c.h, c.safe, c.bannerHeight);
        auto* bar = fx.widgetContainer();
        fx.place(Type::WidgetToolkit, c.offset, bar, nullptr, c.banner);
        EXPECT_FLOAT_EQ(localOf(bar).x, c.offset.x);
        EXPECT_NEAR(localOf(bar).y, c.y, kTwoDecimals);
        EXPECT_FLOAT_EQ(localOf(bar).z, c.offset.z);
    }
}

TEST(UIPosition, WidgetRuleIsPortraitEvenOnLandscapeScreen) {
    PlacementFixture fx(540, 960, 1080);
    UIPosition& p = *fx.rules();
    // V = 1080 / (1920 / 480) = 270, u = (1080 − 1080) / 1080: half of V.
    EXPECT_FLOAT_EQ(p.WidgetYFor(1920, 1080), 135.0f);
}

// Portrait 1080 × 2340, safe height 2256: V = 1040, the safe area's top edge at 482.67.
TEST(UIPosition, CanvasPortraitFollowsAnchorTablesInOrder) {
    struct Case {
        const char* what;
        Vector2 min, max;
        Vector3 offset;
        float x, y;
    };
    const Vector3 off{20, -10, 3};
    const float top = 482.67f - 10;
    const Case cases[] = {
        {"left, top edge", {0, 1}, {0, 1}, off, -220, top},
        {"stretched across", {0, 1}, {1, 1}, off, 20, top},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, off, 20, top},
        {"centre min with another max", {0.5f, 0}, {0.75f, 1}, off, 20, top},
        {"right", {1, 1}, {1, 1}, off, 260, top},
        {"left min, half max: no row", {0, 1}, {0.5f, 1}, off, 0, top},
        {"quarter: no row", {0.25f, 1}, {0.25f, 1}, off, 0, top},
        {"bottom", {0.5f, 0}, {0.5f, 0}, off, 20, -530},
        {"bottom left", {0, 0}, {0, 0}, off, -220, -530},
        {"bottom min, stretched up: top edge", {0.5f, 0}, {0.5f, 1}, off, 20, top},
        {"any other vertical: top edge", {1, 0.3f}, {1, 0.3f}, off, 260, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementFixture fx(1080, 2340, 2256);
        auto* panel = fx.canvasContainer(c.min, c.max);
        // Banner adaptation is for widget containers; the canvas rule never applies it.
        auto* p = fx.place(Type::EngineCanvas, c.offset, nullptr, panel, /*bannerAdapt=*/true);
        EXPECT_NEAR(localOf(panel).x, c.x, kTwoDecimals);
        EXPECT_NEAR(localOf(panel).y, c.y, kTwoDecimals);
        EXPECT_FLOAT_EQ(localOf(panel).z, 3);
        EXPECT_EQ(p->SetVec, localOf(panel));
    }
}

// Landscape 2340 × 1080 with the safe height recorded in portrait (2256): L = 1040 units across,
// N = 1040 · 84 / 2340 = 37.33 kept clear on the notch side. The column is never wider than tall,
// so only the rule itself can be asked.
TEST(UIPosition, CanvasLandscapeFollowsAnchorTablesInOrder) {
    struct Case {
        const char* what;
        Vector2 min, max;
        float x, y;
    };
    const Case cases[] = {
        {"left, top", {0, 1}, {0, 1}, -462.67f, 230},
        {"left min wins over stretched", {0, 1}, {1, 1}, -462.67f, 230},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, 57.33f, -10},
        {"right", {1, 1}, {1, 1}, 502.67f, 230},
        {"quarter: no row", {0.25f, 1}, {0.25f, 1}, 0, 230},
        {"bottom", {0.5f, 0}, {0.5f, 0}, 57.33f, -250},
        {"stretched up", {0.5f, 0}, {0.5f, 1}, 57.33f, -10},
        {"bottom min, half max: no row", {0.5f, 0}, {0.5f, 0.5f}, 57.33f, 0},
        {"vertical no row", {0.5f, 0.2f}, {0.5f, 0.2f}, 57.33f, 0},
    };
    PlacementFixture fx(1080, 2340, 2256);
    UIPosition& p = *fx.rules();
    p.Offset = {20, -10, 3};
    p.IsBannerAdapt = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 at = p.CanvasPositionFor(2340, 1080, c.min, c.max);
        EXPECT_NEAR(at.x, c.x, kTwoDecimals);
        EXPECT_NEAR(at.y, c.y, kTwoDecimals);
        EXPECT_FLOAT_EQ(at.z, 3);
    }
    // A square screen counts as portrait.
    EXPECT_FLOAT_EQ(p.CanvasPositionFor(1000, 1000, {0, 0}, {0, 0}).x, -220);
}

TEST(UIPosition, WideWindowPlacesCanvasInTheColumn) {
    PlacementFixture fx(1920, 1080, 1080);
    auto* left = fx.canvasContainer({0, 0}, {0, 0}, "Left");
    fx.place(Type::EngineCanvas, {20, 20, 0}, nullptr, left);
    // Portrait rule in the 607.5-pixel column: 40 units wide at x −220, so its left edge is the
    // column's, 656.25 pixels from the window's.
    EXPECT_FLOAT_EQ(localOf(left).x, -220);
    EXPECT_NEAR(localOf(left).y, 20 - 426.67f, kTwoDecimals);
    engine::UILayout::Run();
    EXPECT_NEAR(engine::UIScreen::UIToInput({left->worldRect().x, 0}).x, 656.25f, 0.01f);
    std::ostringstream dump;
    engine::DumpScene(dump);
    EXPECT_NE(dump.str().find("UIPosition CurrentUIType=1 UIWidth=480 UILandscapeHeight=480 Offset=(20,20,0) "
                              "IsBannerAdapt=false IsUpdate=false SetVec=(-220,-406.66666,0)"),
              std::string::npos)
        << dump.str();
}

TEST(UIPosition, EveryFramePlacementFollowsTheScreenOrStopsAfterOnce) {
    struct Case {
        const char* what;
        Type type;
        bool update;
        float yAfter;  // after the window grows from 1080 to 1200 pixels wide
        bool enabledAfter;
    };
    const Case cases[] = {
        // V falls from 1040 to 936 units: the top edge moves from 482.67 to 434.4.
        {"canvas, every frame", Type::EngineCanvas, true, 434.4f, true},
        {"canvas, once", Type::EngineCanvas, false, 482.67f, false},
        {"widget, once even when asked for every frame", Type::WidgetToolkit, true, 482.67f, true},
        {"widget, once", Type::WidgetToolkit, false, 482.67f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacementFixture fx(1080, 2340, 2256);
        // Centre anchors: the layout does not shift it when the column changes.
        engine::Component* container = nullptr;
        UIPosition* p = nullptr;
        if (c.type == Type::EngineCanvas) {
            auto* panel = fx.canvasContainer({0.5f, 0.5f}, {0.5f, 0.5f});
            container = panel;
            p = fx.place(c.type, {0, 0, 0}, nullptr, panel, false, c.update);
        } else {
            auto* bar = fx.widgetContainer();
            container = bar;
            p = fx.place(c.type, {0, 0, 0}, bar, nullptr, false, c.update);
        }
        EXPECT_NEAR(localOf(container).y, 482.67f, kTwoDecimals);
        engine::Screen::SetSize(1200, 2340);
        fx.f.step(3);
        EXPECT_NEAR(localOf(container).y, c.yAfter, kTwoDecimals);
        EXPECT_EQ(p->enabled(), c.enabledAfter);
    }
}

// The way the map screen's builder pins its bars: the counters bar hangs from the top edge of the
// safe area under the banner, the menu sits on the bottom edge; both are toolkit widgets, so the
// map's pointer-over-widget test still sees them.
TEST(UIPosition, HudBarsHugTheSafeTopUnderTheBannerAndTheBottom) {
    PlacementFixture fx(1080, 2340, 2256, 50);
    engine::Transform* root = fx.toolkit->transform();

    engine::GameObject* top = engine::UI::CreateObject("TopAnchor", root, {480, 0});
    auto* counters = engine::UI::Create<engine::Panel>("Counters", top->transform(), {480, 70}, {0, -35});
    auto* topPin = top->AddComponent<UIPosition>();
    topPin->CurrentUIType = Type::WidgetToolkit;
    topPin->ContainerWidget = top->transform();
    topPin->IsBannerAdapt = true;

    engine::GameObject* menu = engine::UI::CreateObject("BottomMenu", root, {480, 100});
    auto* menuRect = menu->GetComponent<engine::RectTransform>();
    menuRect->anchorMin = menuRect->anchorMax = {0.5f, 0};
    auto* menuPin = menu->AddComponent<UIPosition>();
    menuPin->CurrentUIType = Type::EngineCanvas;
    menuPin->ContainerCanvas = menuRect;
    menuPin->Offset = {0, 50, 0};

    fx.f.step();
    engine::UILayout::Run();
    const engine::Rect& bar = counters->GetComponent<engine::RectTransform>()->worldRect();
    EXPECT_NEAR(bar.yMax(), 482.67f - 50, kTwoDecimals);
    EXPECT_NEAR(menuRect->worldRect().y, -520, kTwoDecimals);
}

TEST(UIPosition, WithoutItsContainerNothingMovesAndNothingIsLogged) {
    PlacementFixture fx(1080, 2340, 2256);
    auto* bar = fx.widgetContainer();
    auto* panel = fx.canvasContainer({0, 0}, {0, 0});
    size_t logged = engine::Log::Count();
    // Each kind is given only the other kind's container.
    auto* canvasKind = fx.place(Type::EngineCanvas, {20, 20, 0}, bar, nullptr, false, true);
    auto* widgetKind = fx.place(Type::WidgetToolkit, {20, 20, 0}, nullptr, panel);
    auto* neither = fx.place(Type::EngineCanvas, {20, 20, 0}, nullptr, nullptr);
    fx.f.step(3);
    EXPECT_EQ(localOf(bar), (Vector3{7, 7, 0}));
    EXPECT_EQ(localOf(panel), (Vector3{7, 7, 0}));
    EXPECT_EQ(canvasKind->SetVec, (Vector3{0, 0, 0}));
    EXPECT_EQ(widgetKind->SetVec, (Vector3{0, 0, 0}));
    EXPECT_EQ(neither->SetVec, (Vector3{0, 0, 0}));
    EXPECT_EQ(engine::Log::Count(), logged);
}

TEST(UIPosition, ReferenceSizeNotAboveZeroIsReportedOnceAndPlacesNothing) {
    for (float bad : {0.0f, -480.0f}) {
        SCOPED_TRACE(bad);
        PlacementFixture fx(1080, 2340, 2256);
        auto* panel = fx.canvasContainer({0, 0}, {0, 0});
        auto* holder = engine::GameObject::Create("Placer");
        holder->SetActive(false);
        auto* p = holder->AddComponent<UIPosition>();
        p->CurrentUIType = Type::EngineCanvas;
        p->ContainerCanvas = panel;
        p->IsUpdate = true;
        p->UIWidth = bad;
        holder->SetActive(true);
        fx.f.step(5);
        EXPECT_EQ(localOf(panel), (Vector3{7, 7, 0}));
        size_t reports = 0;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Error && e.text.find("UIWidth") != std::string::npos) ++reports;
        EXPECT_EQ(reports, 1u);
    }
}

}  // namespace
