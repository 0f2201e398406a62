/*
 * Draws atlas frames, coded shapes, whole textures and progress bars into a widget's world
 * rectangle. Sprite::Draw takes one of two paths: an atlas frame has its rectangle and texture
 * coordinates cut by the same fraction, while a shape is drawn whole under a clip. The progress
 * bar shares the rectangle cut but draws the shortened rectangle itself. Lengths given in UI
 * units, such as rounding, are multiplied by worldScale before drawing.
 */
#include "engine/ui/sprite.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/enum_name.h"
#include "engine/ui/ui_draw_context.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
const char* shapeName(SpriteShape s) {
    // The names stand in the order of the SpriteShape values; a new shape needs its name at the
    // same position.
    static constexpr std::array kNames{"Atlas", "Rectangle", "RoundedRectangle", "Circle", "Ring", "Triangle", "Diamond", "Star"};
    return EnumName(s, kNames);
}
// The part of `r` that a fill amount shows.
Rect filled(const Rect& r, float amount, FillDirection d) {
    float a = std::clamp(amount, 0.0f, 1.0f);
    // UI rectangles have y pointing up, so r.y is the bottom edge and a vertical fill grows from
    // there: a height of 40 at 0.25 shows the lowest 10.
    return d == FillDirection::Horizontal ? Rect{r.x, r.y, r.width * a, r.height} : Rect{r.x, r.y, r.width, r.height * a};
}
// Texture coordinates of a frame. A bilinear lookup at the frame's edge blends in the
// neighbouring frame's texels, a stripe as wide as half the scale-up; half a texel in from
// each side the outermost texels are read at their centres, and nothing beyond.
void frameUV(const SpriteAtlas::Frame& f, const Texture& t, Vector2& uv0, Vector2& uv1) {
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    const float inset = t.filterMode == FilterMode::Bilinear ? 0.5f : 0.0f;
    // Capped at half the frame, so a frame one pixel wide shrinks to its centre instead of turning
    // inside out. For x 32 and width 32 in a bilinear texture 128 wide, u runs from 32.5/128 to
    // 63.5/128.
    const float ix = std::min(inset, static_cast<float>(f.width) * 0.5f), iy = std::min(inset, static_cast<float>(f.height) * 0.5f);
    uv0 = {(static_cast<float>(f.x) + ix) / tw, (static_cast<float>(f.y) + iy) / th};
    uv1 = {(static_cast<float>(f.x + f.width) - ix) / tw, (static_cast<float>(f.y + f.height) - iy) / th};
}
}  // namespace

void Sprite::SetSprite(SpriteAtlasRef a, std::string name) {
    atlas = std::move(a);
    spriteName = std::move(name);
    shape = SpriteShape::Atlas;
    // A missing frame only logs. Draw looks the name up each time, so a frame added to this atlas
    // later will appear.
    if (!atlas || !atlas->find(spriteName)) Log::Warningf("Sprite {}: no frame '{}' in its atlas", gameObject()->path(), spriteName);
}

void Sprite::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    if (fillAmount <= 0) return;
    bool partial = fillAmount < 1;
    Rect shown = filled(r, fillAmount, fillDirection);
    float k = worldScale();
    if (shape == SpriteShape::Atlas) {
        const SpriteAtlas::Frame* f = atlas ? atlas->find(spriteName) : nullptr;
        // Nothing is drawn without a frame and a texture; a width of 0 would also make frameUV
        // divide by zero.
        if (!f || !atlas->texture || atlas->texture->width() == 0) return;
        Vector2 uv0, uv1;
        frameUV(*f, *atlas->texture, uv0, uv1);
        float a = std::clamp(fillAmount, 0.0f, 1.0f);
        // Cutting the coordinates along with the rectangle reveals the picture instead of
        // squashing it. With u from 0.2 to 0.6, an amount of 0.25 ends at 0.3.
        if (fillDirection == FillDirection::Horizontal) uv1.x = uv0.x + (uv1.x - uv0.x) * a;
        else uv0.y = uv1.y - (uv1.y - uv0.y) * a;  // fills from the bottom: keep the lower part
        ctx.Image(atlas->texture.get(), shown, uv0, uv1, color);
        return;
    }
    // Shapes keep their full size and the clip hides the rest, so a half-filled circle is half a
    // disc, not a smaller one. No path may return between here and PopClip.
    if (partial) ctx.PushClip(shown);
    Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    float radius = std::min(r.width, r.height) * 0.5f;
    switch (shape) {
        case SpriteShape::Atlas:
        case SpriteShape::Rectangle: ctx.FillRect(r, color); break;
        case SpriteShape::RoundedRectangle: ctx.FillRect(r, color, rounding * k); break;
        case SpriteShape::Circle: ctx.FillCircle(c, radius, color); break;
        // The path is pulled in by half the line width so that the stroke ends at the outer
        // radius: radius 50 and width 6 put it at 47, covering 44 to 50.
        case SpriteShape::Ring: ctx.StrokeCircle(c, radius - ringWidth * k * 0.5f, color, ringWidth * k); break;
        case SpriteShape::Triangle: ctx.FillTriangle({r.x, r.y}, {r.xMax(), r.y}, {c.x, r.yMax()}, color); break;
        case SpriteShape::Diamond:
            ctx.FillTriangle({r.x, c.y}, {c.x, r.y}, {r.xMax(), c.y}, color);
            ctx.FillTriangle({r.x, c.y}, {r.xMax(), c.y}, {c.x, r.yMax()}, color);
            break;
        case SpriteShape::Star: {
            // Five points; each arm a triangle from the centre, so the fill stays convex.
            Vector2 pts[10];
            for (int i = 0; i < 10; ++i) {
                // Starts straight up and steps 36 degrees; even points are the tips, odd ones the
                // notches at 0.45 of the radius.
                float ang = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5;
                float rr = i % 2 == 0 ? radius : radius * 0.45f;
                // Stretches each axis to the rectangle: in 200 by 100 the radius is 50, so x is
                // doubled and y stays as it is.
                pts[i] = {c.x + std::cos(ang) * rr * r.width / (2 * radius), c.y + std::sin(ang) * rr * r.height / (2 * radius)};
            }
            for (int i = 0; i < 10; ++i) ctx.FillTriangle(c, pts[(i + 1) % 10], pts[i], color);
            break;
        }
    }
    if (partial) ctx.PopClip();
}

void Sprite::VisitFields(FieldVisitor& v) const {
    v.Field("shape", shape, shapeName);
    v.FieldIf(shape == SpriteShape::Atlas, "spriteName", spriteName);
    v.FieldIf(fillAmount != 1, "fillAmount", fillAmount);
    Widget::VisitFields(v);
}

void TextureWidget::Draw(UIDrawContext& ctx) const {
    if (!texture || texture->width() == 0) return;
    ctx.Image(texture.get(), worldRect(), {uvRect.x, uvRect.y}, {uvRect.xMax(), uvRect.yMax()}, color);
}

void TextureWidget::VisitFields(FieldVisitor& v) const {
    v.Show("texture", texture ? texture->name : std::string("none"));
    Widget::VisitFields(v);
}

void ProgressBar::SetValue(float v, bool notify) {
    // NaN counts as 0 here; std::clamp would let it through, and it would then differ from value_
    // on every call.
    float next = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    if (next == value_) return;
    value_ = next;
    if (notify) onChange.Raise(value_);
}

void ProgressBar::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float k = worldScale();
    ctx.FillRect(r, backgroundColor * color, rounding * k);
    if (value_ <= 0) return;
    // The rectangle itself is shortened, not clipped, so the fill has its own rounded end at its
    // current length.
    ctx.FillRect(filled(r, value_, FillDirection::Horizontal),
                 fillColor * color, rounding * k);
}

void ProgressBar::VisitFields(FieldVisitor& v) const {
    v.Show("value", value_);
    Widget::VisitFields(v);
}

}  // namespace engine
