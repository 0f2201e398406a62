/*
 * Finds a rectangle to point at, sets the card near it and draws a ring and an arrow. LateUpdate
 * stores the rectangle in target_ and moves the card; Draw and VisitFields only read what it
 * stored. Coordinates are UI units measured from the middle of the screen with y growing upwards,
 * so a rectangle's y is its lower edge and yMax its upper one.
 */
#include "game/hud/guide_pointer.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_screen.h"
#include "game/core/ui_style.h"
#include "game/map/touch_range.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

const engine::Color kPointer = ui_style::kGold;

// What a tagged collider stands for: the object whose reach it is (a cat, a supply point), or
// the object itself.
engine::GameObject* holderOf(engine::GameObject* o) {
    if (auto* range = o->GetComponentInParent<TouchRange>()) return range->gameObject();
    return o;
}

// The object's active renderers as the camera shows them, in UI units; none when it is behind
// the camera.
std::optional<Rect> onScreen(engine::GameObject* o, const engine::Camera::Projector& cam,
                             engine::ComponentsInChildrenCache<engine::MeshRenderer>& renderers) {
    bool any = false;
    // Starting from the opposite extremes lets the first corner replace both values.
    Vector2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    for (auto* r : renderers.Of(o)) {
        if (!r->enabled()) continue;
        const engine::Bounds b = r->bounds();
        // The three bits of i choose the sign on x, y and z, which gives the box's eight corners:
        // i = 5 is binary 101, so +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner = b.center + Vector3{i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                                i & 4 ? b.extents.z : -b.extents.z};
            Vector3 s = cam.WorldToScreenPoint(corner);
            // One corner behind the camera drops the whole object, because its projection would be
            // mirrored and spoil the rectangle.
            if (s.z <= 0) return std::nullopt;
            Vector2 ui = engine::UIScreen::InputToUI({s.x, s.y});
            lo = glm::min(lo, ui);
            hi = glm::max(hi, ui);
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// In the clear part of the column, between the top bar and the menu, where the player can see
// it and tap it.
bool inClearView(const Rect& r) {
    // Only the rectangle's centre is tested, so its edges may reach under the bars. On a screen
    // 800 high the centre must lie between -400 + 220 = -180 and 400 - 170 = 230.
    const Vector2 size = engine::UIScreen::size();
    const Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    return std::abs(c.x) < size.x / 2 - 20 && c.y < size.y / 2 - GuidePointer::kTopBand &&
           c.y > -size.y / 2 + GuidePointer::kBottomBand;
}
}  // namespace

// Take a column 800 high and a card 200 high. For a target from y 0 to 50 the card is centred at 0
// - 46 - 100 = -146, and its lower edge, -246, clears the limit of -388. For a target from -200 to
// -150 that edge would be -446, so the card goes above, centred at -150 + 46 + 100 = -4.
Vector2 GuidePointer::PlaceCard(const Rect& t, Vector2 cardSize, float columnHeight) {
    const float bottom = -columnHeight / 2 + kMargin, top = columnHeight / 2 - kMargin;
    const float below = t.y - kGap - cardSize.y / 2, above = t.yMax() + kGap + cardSize.y / 2;
    float y;
    if (below - cardSize.y / 2 >= bottom) y = below;
    else if (above + cardSize.y / 2 <= top) y = above;
    // Neither side has the whole card: the side with more room, kept on the screen.
    else y = (t.y - bottom > top - t.yMax()) ? bottom + cardSize.y / 2 : top - cardSize.y / 2;
    return {0, y};
}

std::optional<Rect> GuidePointer::findTarget() const {
    // A widget takes precedence over the tag and needs neither a camera nor the clear-view test.
    if (targetWidget) return targetWidget->worldRect();
    engine::Camera* cam = engine::Camera::main();
    if (!cam || targetTag.empty()) return std::nullopt;
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    const Vector3 from = player ? player->transform()->position() : Vector3{0, 0, 0};
    const engine::Camera::Projector view = cam->projector();
    std::optional<Rect> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(targetTag)) {
        if (!o->activeInHierarchy()) continue;
        engine::GameObject* holder = holderOf(o);
        std::optional<Rect> r = onScreen(holder, view, renderers_);
        if (!r || !inClearView(*r)) continue;
        // Distance is taken in the world, from the player or else from the origin, not on the
        // screen. Hidden objects were skipped above, so a farther visible one can win.
        const float d = glm::length(holder->transform()->position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = r;
        }
    }
    // The fallback skips the clear-view test, so the avatar is framed even under a bar.
    if (!best && player && targetTag != "Player") best = onScreen(player, view, renderers_);
    return best;
}

void GuidePointer::LateUpdate() {
    target_ = findTarget();
    if (!target_ || !card) return;
    const Vector2 at = PlaceCard(*target_, card->sizeDelta, engine::UIScreen::size().y);
    // PlaceCard answers relative to the column's middle, so the anchors must be there too.
    card->anchorMin = card->anchorMax = {0.5f, 0.5f};
    card->transform()->localPosition = {at.x, at.y, 0};
}

void GuidePointer::Draw(engine::UIDrawContext& ctx) const {
    if (!target_ || !card) return;
    const Rect t = *target_, c = card->worldRect();
    const Rect ring{t.x - 8, t.y - 8, t.width + 16, t.height + 16};
    ctx.StrokeRect(ring, kPointer, 4, 14);
    const bool cardBelow = c.yMax() <= t.y + 1;
    // The arrow aims at the target's middle but stays 30 units inside the card's sides; this needs
    // a card at least 60 wide.
    const float x = std::clamp(t.x + t.width / 2, c.x + 30, c.xMax() - 30);
    const Vector2 from{x, cardBelow ? c.yMax() : c.y};
    const Vector2 tip{x, cardBelow ? ring.y - 2 : ring.yMax() + 2};
    // The arrow points up (1) from a card below and down (-1) from one above. The shaft ends 14
    // units short of the tip and the head's base lies 16 short, so they overlap by 2 and show no
    // gap.
    const float dir = cardBelow ? 1.f : -1.f;
    ctx.Line(from, {tip.x, tip.y - dir * 14}, kPointer, 5);
    ctx.FillTriangle({tip.x - 12, tip.y - dir * 16}, {tip.x + 12, tip.y - dir * 16}, tip, kPointer);
}

void GuidePointer::VisitFields(engine::FieldVisitor& v) const {
    Widget::VisitFields(v);
    auto text = [](const engine::Rect& r) { return fmt::format("{:.1f},{:.1f},{:.1f},{:.1f}", r.x, r.y, r.width, r.height); };
    v.ShowIf(target_.has_value(), "target", target_ ? text(*target_) : std::string());
}

}  // namespace game
