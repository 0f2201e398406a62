#include "engine/ui/button.h"

#include "engine/script/field_writer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::function<void(const std::string&)>& soundHook() {
    static std::function<void(const std::string&)> h;
    return h;
}
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
const char* stateName(ButtonState s) {
    static const char* names[] = {"Normal", "Hover", "Pressed", "Disabled"};
    return names[static_cast<int>(s)];
}
}  // namespace

void Button::SetClickSoundHook(std::function<void(const std::string&)> hook) { soundHook() = std::move(hook); }

ButtonState Button::state() const {
    if (!interactable) return ButtonState::Disabled;
    if (pressed_) return ButtonState::Pressed;
    return hovered_ ? ButtonState::Hover : ButtonState::Normal;
}

void Button::Click() {
    if (!interactable) return;
    if (!clickSound.empty() && soundHook()) soundHook()(clickSound);
    onClick.Invoke();
}

void Button::OnUIPress(Vector2) { pressed_ = interactable; }

void Button::OnUIRelease(bool inside) {
    bool was = pressed_;
    pressed_ = false;
    if (was && inside) Click();
}

Color Button::stateColor() const {
    switch (state()) {
        case ButtonState::Hover: return hoverColor;
        case ButtonState::Pressed: return pressedColor;
        case ButtonState::Disabled: return disabledColor;
        case ButtonState::Normal: break;
    }
    return normalColor;
}

void Button::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float k = worldScale();
    if (drawBackground) ctx.FillRect(r, times(stateColor(), color), rounding * k);
    if (!text.empty()) {
        TextStyle s = textStyle;
        s.size *= k;
        s.outlineWidth *= k;
        if (!interactable) s.color.a *= 0.6f;
        ctx.Text(text, r, s);
    }
}

void Button::DumpFields(FieldWriter& w) const {
    if (!text.empty()) w.Field("text", text);
    w.Field("state", stateName(state()));
    if (!onClick.empty()) w.Field("onClick", onClick.Describe());
    Widget::DumpFields(w);
}

void Toggle::Click() {
    if (!interactable) return;
    SetIsOn(!isOn_);
    Button::Click();
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float k = worldScale();
    // The box sits at the left, as tall as the toggle; the text follows it.
    float side = r.height;
    Rect box{r.x, r.y, side, side};
    ctx.FillRect(box, times(stateColor(), color), rounding * k);
    if (isOn_) {
        Vector2 a{box.x + side * 0.22f, box.y + side * 0.5f}, b{box.x + side * 0.42f, box.y + side * 0.28f},
            c{box.x + side * 0.78f, box.y + side * 0.74f};
        ctx.Line(a, b, checkColor, side * 0.12f);
        ctx.Line(b, c, checkColor, side * 0.12f);
    }
    if (!text.empty()) {
        TextStyle s = textStyle;
        s.size *= k;
        s.align = TextAlign::MiddleLeft;
        ctx.Text(text, {r.x + side * 1.25f, r.y, std::max(0.0f, r.width - side * 1.25f), r.height}, s);
    }
}

void Toggle::DumpFields(FieldWriter& w) const {
    w.Field("isOn", isOn_);
    Button::DumpFields(w);
}

void Slider::SetValue(float v, bool notify) {
    if (std::isnan(v)) return;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float next = std::clamp(wholeNumbers ? std::round(v) : v, lo, hi);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Invoke(value_);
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
    ctx.FillRect(track, times(trackColor, color), trackH * 0.5f);
    float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    ctx.FillRect({track.x, track.y, track.width * t, track.height}, times(fillColor, color), trackH * 0.5f);
    ctx.FillCircle({r.x + r.width * t, r.y + r.height * 0.5f}, r.height * 0.45f, times(thumbColor, color));
}

void Slider::DumpFields(FieldWriter& w) const {
    w.Field("value", value_);
    Widget::DumpFields(w);
}

}  // namespace engine
