/*
 * Converts between window pixels and UI units through a centred column that is recomputed from the
 * current window size on each call, so no state is kept and a resize takes effect at once.
 */
#include "engine/ui/ui_screen.h"

#include "engine/host/application.h"

#include <algorithm>

namespace engine {

Rect UIScreen::column() {
    // At least 1, so a window of no size cannot lead to a division by zero in the conversions.
    float w = static_cast<float>(std::max(1, Screen::width()));
    float h = static_cast<float>(std::max(1, Screen::height()));
    if (w <= h) return {0, 0, w, h};
    // A 1600 by 900 window gets a column 506.25 wide that starts at x = 546.875.
    float cw = h * 9.0f / 16.0f;
    return {(w - cw) * 0.5f, 0, cw, h};
}

float UIScreen::pixelsPerUnit() { return column().width / kReferenceWidth; }

Vector2 UIScreen::size() {
    Rect c = column();
    return {kReferenceWidth, c.height / pixelsPerUnit()};
}

Rect UIScreen::safeArea() {
    Rect c = column(), s = Screen::safeArea();
    float x0 = std::max(c.x, s.x), x1 = std::min(c.xMax(), s.xMax());
    float y0 = std::max(c.y, s.y), y1 = std::min(c.yMax(), s.yMax());
    // Subtracting the column's corner makes the result relative to the column; no overlap gives
    // zero size.
    return {x0 - c.x, y0 - c.y, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Vector2 UIScreen::InputToUI(Vector2 p) {
    Rect c = column();
    float k = pixelsPerUnit();
    return {(p.x - (c.x + c.width * 0.5f)) / k, (p.y - (c.y + c.height * 0.5f)) / k};
}

Vector2 UIScreen::UIToInput(Vector2 u) {
    Rect c = column();
    float k = pixelsPerUnit();
    return {c.x + c.width * 0.5f + u.x * k, c.y + c.height * 0.5f + u.y * k};
}

Vector2 UIScreen::UIToGUI(Vector2 u) {
    Vector2 p = UIToInput(u);
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

Vector2 UIScreen::GUIToUI(Vector2 g) { return InputToUI({g.x, static_cast<float>(Screen::height()) - g.y}); }

}  // namespace engine
