#pragma once
// A picture: a frame of a texture atlas, or a shape drawn in code (rectangle, rounded
// rectangle, circle, ring, triangle, diamond, star). `fillAmount` shows only part of it, from
// the left (or the bottom), as loading and energy bars do.
#include "engine/ui/sprite_atlas.h"
#include "engine/core/event.h"
#include "engine/ui/widget.h"

#include <string>

namespace engine {

enum class SpriteShape { Atlas, Rectangle, RoundedRectangle, Circle, Ring, Triangle, Diamond, Star };
enum class FillDirection { Horizontal, Vertical };

class Sprite : public Widget {
public:
    SpriteShape shape = SpriteShape::Rectangle;
    SpriteAtlasRef atlas;
    std::string spriteName;
    float rounding = 8;       // RoundedRectangle, UI units
    float ringWidth = 6;      // Ring, UI units
    float fillAmount = 1;     // 0..1
    FillDirection fillDirection = FillDirection::Horizontal;

    void SetSprite(SpriteAtlasRef a, std::string name);
    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;
};
// The name the game's screens use for a fillable picture.
using ImageWidget = Sprite;

// Any engine texture (a camera picture, a snapshot, a procedural texture), stretched over the
// rectangle; `uvRect` picks the part shown (x, y from the top left, 0..1).
class TextureWidget : public Widget {
public:
    TextureRef texture;
    Rect uvRect{0, 0, 1, 1};

    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;
};

// A bar that fills from the left with `value` (0..1). Setting the value notifies `onChange`
// when it changes.
class ProgressBar : public Widget {
public:
    Color backgroundColor{0.15f, 0.15f, 0.18f, 0.85f};
    Color fillColor{0.3f, 0.85f, 0.35f, 1};
    float rounding = 6;
    Event<float> onChange{"onChange"};

    float value() const { return value_; }
    // Clamped to 0..1; `notify` raises onChange when the value changed.
    void SetValue(float v, bool notify = true);

    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    float value_ = 0;
};

}  // namespace engine
