/*
 * Holds an on/off state, flipped by clicks and drawn as a box with a check mark beside the label.
 * Clicks and direct calls share SetIsOn, so setting the same state again raises nothing.
 */
#include "engine/ui/toggle.h"

#include "engine/core/fields.h"

#include <algorithm>

namespace engine {

void Toggle::Click() {
    if (!interactable) return;
    // Flips before the base click, so whatever that runs reads the new state.
    SetIsOn(!isOn_);
    Button::Click();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float k = worldScale();
    // The box sits at the left, as tall as the toggle; the text follows it.
    float side = r.height;
    Rect box{r.x, r.y, side, side};
    ctx.FillRect(box, stateColor() * color, rounding * k);
    if (isOn_) {
        // With y pointing up, the mark goes down and then up: in a box of side 100, (22, 50) to
        // (42, 28) to (78, 74).
        Vector2 a{box.x + side * 0.22f, box.y + side * 0.5f}, b{box.x + side * 0.42f, box.y + side * 0.28f},
            c{box.x + side * 0.78f, box.y + side * 0.74f};
        ctx.Line(a, b, checkColor, side * 0.12f);
        ctx.Line(b, c, checkColor, side * 0.12f);
    }
    if (!text.empty()) {
        TextStyle s = textStyle;
        s.size *= k;
        s.align = TextAlign::MiddleLeft;
        // The label starts a quarter of the box beyond it: 50 for a side of 40.
        ctx.Text(text, {r.x + side * 1.25f, r.y, std::max(0.0f, r.width - side * 1.25f), r.height}, s);
    }
}

void Toggle::VisitFields(FieldVisitor& v) const {
    v.Show("isOn", isOn_);
    Button::VisitFields(v);
}

}  // namespace engine
