/*
 * Places one container, canvas or widget, in reference units, lowering it by the part of the
 * screen outside the safe area. Start places it once by CurrentUIType; Update repeats this for a
 * canvas while IsUpdate is set. The column's pixels are scaled to UIWidth in portrait or
 * UILandscapeHeight in landscape, after both are checked to be usable divisors, and the results
 * depend on PrefsKey::SafeArea being set beforehand.
 */
#include "game/hud/ui_position.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_screen.h"
#include "game/core/prefs_key.h"

#include <cmath>

namespace game {
namespace {
bool usableSize(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

engine::Vector2 UIPosition::ScreenPixels() {
    engine::Rect c = engine::UIScreen::column();
    return {c.width, c.height};
}

void UIPosition::Start() {
    if (CurrentUIType == UIType::EngineCanvas) SetCanvas();
    else SetWidget();
}

// Without IsUpdate the component switches itself off on its first frame, so later changes of the
// safe area are not followed.
void UIPosition::Update() {
    if (IsUpdate) SetCanvas();
    else setEnabled(false);
}

bool UIPosition::referenceSizesValid() {
    if (usableSize(UIWidth) && usableSize(UILandscapeHeight)) return true;
    // Once per component: an every-frame placement would repeat it each frame.
    if (!reportedBadSizes_)
        engine::Log::Errorf("UIPosition on {}: UIWidth {} and UILandscapeHeight {} must both be above 0; not placed",
                            name(), UIWidth, UILandscapeHeight);
    reportedBadSizes_ = true;
    return false;
}

// u is the share of the height outside the safe area, v the height in reference units. With
// UIWidth 720, a 1080 x 2160 screen and a safe height of 2040, v is 1440 and u is 1/18, so y is
// 720 - 80 = 640 before Offset.
float UIPosition::WidgetYFor(float w, float h) const {
    const float s = PrefsKey::SafeArea.height;
    const float u = (h - s) / h;
    const float v = h / (w / UIWidth);
    float y = (v - 2 * v * u) * 0.5f + Offset.y;
    if (IsBannerAdapt) y = y - PrefsKey::BannerHeight;
    return y;
}

engine::Vector3 UIPosition::CanvasPositionFor(float w, float h, engine::Vector2 min, engine::Vector2 max) const {
    const float s = PrefsKey::SafeArea.height;
    // An anchor that no branch below names leaves its axis at 0, without Offset.
    float x = 0, y = 0;
    if (w <= h) {
        const float u = (h - s) / h;
        const float v = h / (w / UIWidth);
        if (min.x == 0 && max.x == 0) x = Offset.x - UIWidth * 0.5f;
        else if ((min.x == 0 && max.x == 1) || min.x == 0.5f) x = Offset.x;
        else if (min.x == 1) x = UIWidth * 0.5f + Offset.x;
        if (min.y == 0 && max.y == 0) y = Offset.y - v * 0.5f;
        else y = (v - 2 * v * u) * 0.5f + Offset.y;
    } else {
        const float u = (w - s) / w;
        const float l = w / (h / UILandscapeHeight);
        const float n = l * u;
        if (min.x == 0) x = n + Offset.x - l * 0.5f;
        else if (min.x == 0.5f) x = n + Offset.x;
        else if (min.x == 1) x = l * 0.5f + Offset.x - n;
        if (min.y == 0 && max.y == 0) y = Offset.y - UILandscapeHeight * 0.5f;
        else if ((min.y == 0 && max.y == 1) || min.y == 0.5f) y = Offset.y;
        else if (min.y == 1) y = UILandscapeHeight * 0.5f + Offset.y;
    }
    return {x, y, Offset.z};
}

void UIPosition::SetWidget() {
    if (!ContainerWidget || !referenceSizesValid()) return;
    engine::Vector2 screen = ScreenPixels();
    ContainerWidget->localPosition = {Offset.x, WidgetYFor(screen.x, screen.y), Offset.z};
}

void UIPosition::SetCanvas() {
    if (!ContainerCanvas || !referenceSizesValid()) return;
    engine::Vector2 screen = ScreenPixels();
    // Kept in SetVec so that VisitFields can report the last placement.
    SetVec = CanvasPositionFor(screen.x, screen.y, ContainerCanvas->anchorMin, ContainerCanvas->anchorMax);
    ContainerCanvas->transform()->localPosition = SetVec;
}

void UIPosition::VisitFields(engine::FieldVisitor& v) const {
    v.Field("CurrentUIType", CurrentUIType, [](UIType t) { return static_cast<int>(t); });
    v.Field("UIWidth", UIWidth);
    v.Field("UILandscapeHeight", UILandscapeHeight);
    v.Field("Offset", Offset);
    v.Field("IsBannerAdapt", IsBannerAdapt);
    v.Field("IsUpdate", IsUpdate);
    v.Field("SetVec", SetVec);
}

}  // namespace game
