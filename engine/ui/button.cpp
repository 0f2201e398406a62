/*
 * Turns pointer events into clicks and draws the button in the tint of its state. A press sets a
 * flag; a release clears it and, if it was set and the pointer is still inside, calls Click, which
 * plays the sound before raising onClick. One sound hook serves all buttons.
 */
#include "engine/ui/button.h"

#include "engine/core/fields.h"
#include "engine/text/enum_name.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
std::function<void(const std::string&)>& soundHook() {
    static std::function<void(const std::string&)> h;
    return h;
}
const char* stateName(ButtonState s) {
    static constexpr std::array kNames{"Normal", "Hover", "Pressed", "Disabled"};
    return EnumName(s, kNames);
}
}  // namespace

void Button::SetClickSoundHook(std::function<void(const std::string&)> hook) { soundHook() = std::move(hook); }

ButtonState Button::state() const {
    // Checked by priority: a disabled button reports Disabled even while pressed or hovered, and a
    // press hides the hover.
    if (!interactable) return ButtonState::Disabled;
    if (pressed_) return ButtonState::Pressed;
    return hovered_ ? ButtonState::Hover : ButtonState::Normal;
}

void Button::Click() {
    if (!interactable) return;
    if (!clickSound.empty() && soundHook()) soundHook()(clickSound);
    onClick.Raise();
}

void Button::OnUIPress(Vector2) { pressed_ = interactable; }

void Button::OnUIRelease(bool inside) {
    // Cleared before Click, so handlers of onClick already see the button released.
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
    if (drawBackground) ctx.FillRect(r, stateColor() * color, rounding * k);
    if (!text.empty()) {
        TextStyle s = textStyle;
        // Scales a copy, so textStyle keeps its unscaled values from one draw to the next.
        s.size *= k;
        s.outlineWidth *= k;
        if (!interactable) s.color.a *= 0.6f;
        ctx.Text(text, r, s);
    }
}

void Button::VisitFields(FieldVisitor& v) const {
    v.FieldIf(!text.empty(), "text", text);
    v.Show("state", stateName(state()));
    v.ShowIf(!onClick.empty(), "onClick", onClick.Describe());
    Widget::VisitFields(v);
}

}  // namespace engine
