/*
 * Keeps a number between two limits and converts it to and from a position along the track. A
 * press or drag becomes a fraction of the width, then a value that goes through SetValue, the one
 * place that writes value_.
 */
#include "engine/ui/slider.h"

#include "engine/core/fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetValue(float v, bool notify) {
    // NaN would pass the clamp and, never equal to itself, raise the event on every call.
    if (std::isnan(v)) return;
    // The limits may be reversed, but std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float next = std::clamp(wholeNumbers ? std::round(v) : v, lo, hi);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const { return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue); }

void Slider::setFromPointer(Vector2 at) {
    const Rect& r = worldRect();
    if (r.width <= 0) return;
    float t = std::clamp((at.x - r.x) / r.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float trackH = r.height * 0.3f;
    Rect track{r.x, r.y + (r.height - trackH) * 0.5f, r.width, trackH};
    ctx.FillRect(track, trackColor * color, trackH * 0.5f);
    // The limits are public and can change after value_ was set: 0 within 5..10 would give -1.
    float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    ctx.FillRect({track.x, track.y, track.width * t, track.height}, fillColor * color, trackH * 0.5f);
    ctx.FillCircle({r.x + r.width * t, r.y + r.height * 0.5f}, r.height * 0.45f, thumbColor * color);
}

void Slider::VisitFields(FieldVisitor& v) const {
    v.Show("value", value_);
    Widget::VisitFields(v);
}

}  // namespace engine
