/*
 * Works out the band of the screen between the upper and lower HUD widgets and passes it to the
 * orbit camera as shares of the screen height. Widgets awaited by path first move into the lower
 * list; then both lists narrow the band in input pixels.
 */
#include "game/map/map_view_frame.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/time/time.h"
#include "engine/ui/ui_screen.h"

#include <algorithm>

namespace game {
using engine::Rect;
using engine::Widget;

namespace {
bool shown(const Widget* w) { return w && w->isActiveAndEnabled() && w->visible() && w->finalAlpha() > 0.01f; }

// The widget's rectangle in input pixels (bottom left origin).
Rect pixels(const Widget& w) {
    const Rect& r = w.worldRect();
    const engine::Vector2 a = engine::UIScreen::UIToInput({r.x, r.y});
    const engine::Vector2 b = engine::UIScreen::UIToInput({r.x + r.width, r.y + r.height});
    // Minimum and absolute value keep the size positive even if the conversion flips an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
}  // namespace

void MapViewFrame::Update() {
    // A search of the whole scene: twice a second is soon enough for a widget that appears.
    const bool look = engine::Time::frameCount() % 30 == 0;
    // The iterator advances only past paths still without a widget; a found path is erased, so it
    // is not searched for or added again.
    for (auto it = belowPaths.begin(); look && it != belowPaths.end();) {
        engine::GameObject* o = engine::GameObject::Find(*it);
        Widget* w = o ? o->GetComponent<Widget>() : nullptr;
        if (!w) {
            ++it;
            continue;
        }
        below.emplace_back(w);
        it = belowPaths.erase(it);
    }
    const float height = static_cast<float>(engine::Screen::height());
    if (height <= 0) return;
    const float gap = margin * engine::UIScreen::pixelsPerUnit();
    float top = height, bottom = 0;
    for (auto& w : above)
        if (shown(w.get())) top = std::min(top, pixels(*w).y - gap);
    for (auto& w : below)
        if (shown(w.get())) bottom = std::max(bottom, pixels(*w).yMax() + gap);
    top = std::clamp(top, 0.0f, height);
    // Limited by the clamped top, so overlapping bars give an empty band, never a negative one. At
    // height 1000, top 900 and bottom 200 give y 0.2 and height 0.7.
    bottom = std::clamp(bottom, 0.0f, top);
    free_ = {0, bottom / height, 1, (top - bottom) / height};
    if (orbit) orbit->viewArea = free_;
}

void MapViewFrame::VisitFields(engine::FieldVisitor& v) const {
    v.Show("freeBottom", free_.y);
    v.Show("freeTop", free_.y + free_.height);
}

}  // namespace game
