/*
 * Turns presses and drags into a vector and draws the knob from it. Drags count only after a
 * press. Awake registers the stick with TouchInput, which reads held() and value(); OnDestroy
 * takes it out again, so no dangling pointer stays behind.
 */
#include "kits/touch/on_screen_stick.h"

#include "engine/core/fields.h"
#include "engine/ui/ui_draw_context.h"
#include "kits/touch/touch_input.h"

#include <algorithm>

namespace kits::touch {
using engine::Vector2;

namespace {
Vector2 centreOf(const engine::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
// At least 1, so follow() never divides by zero in an empty rect.
float radiusOf(const engine::Rect& r) { return std::max(1.0f, std::min(r.width, r.height) / 2); }
}  // namespace

void OnScreenStick::Awake() {
    TouchInput::Register(this);
    gameObject()->SetActive(TouchInput::touchControlsEnabled());
}
void OnScreenStick::OnDisable() { _held = false; }
void OnScreenStick::OnDestroy() { TouchInput::Unregister(this); }

void OnScreenStick::follow(Vector2 at) {
    const auto& r = worldRect();
    Vector2 v = (at - centreOf(r)) / radiusOf(r);
    const float len = glm::length(v);
    // Outside the ring only the direction counts: with radius 100, a touch 150 right of centre
    // gives 1.5, stored as (1, 0).
    _value = len > 1 ? v / len : v;
}

void OnScreenStick::OnUIPress(Vector2 at) {
    _held = true;
    follow(at);
}
void OnScreenStick::OnUIDrag(Vector2 at, Vector2) {
    if (_held) follow(at);
}
void OnScreenStick::OnUIRelease(bool) { _held = false, _value = {0, 0}; }
void OnScreenStick::OnUICancel() { _held = false, _value = {0, 0}; }

void OnScreenStick::Draw(engine::UIDrawContext& ctx) const {
    const auto& r = worldRect();
    const Vector2 c = centreOf(r);
    const float radius = radiusOf(r);
    ctx.FillCircle(c, radius, {ringColor.r, ringColor.g, ringColor.b, ringColor.a * 0.4f});
    ctx.StrokeCircle(c, radius, ringColor, 3);
    ctx.FillCircle(c + value() * radius * 0.7f, radius * 0.35f, knobColor);
}

void OnScreenStick::VisitFields(engine::FieldVisitor& v) const {
    Widget::VisitFields(v);
    v.Show("held", _held);
}

}  // namespace kits::touch
