#pragma once
// What a widget draws with: shapes, pictures and text in UI units of the root, turned into
// window pixels on a Dear ImGui draw list. Colours are multiplied by the widget's final alpha.
#include "engine/math/types.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/ui_fonts.h"

#include <string_view>
#include <vector>

struct ImDrawList;
struct ImVec2;

namespace engine {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    float size = 24;  // UI units
    FontStyle font = FontStyle::Regular;
    Color color = Color::white();
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = false;
    bool outline = false;
    Color outlineColor = Color::black();
    float outlineWidth = 1.5f;  // UI units
};

// Measures and breaks text the way it is drawn (sizes in UI units).
struct TextLayout {
    struct Line {
        std::string_view text;
        float width;
    };
    std::vector<Line> lines;
    float lineHeight = 0;
    Vector2 size{0, 0};
    static TextLayout Of(std::string_view text, const TextStyle& style, float wrapWidth);
};

class UIDrawContext {
public:
    UIDrawContext(ImDrawList* list, float alpha);
    void setAlpha(float a) { alpha_ = a; }
    void PushClip(const Rect& ui);
    void PopClip();

    void FillRect(const Rect& ui, Color c, float rounding = 0);
    void StrokeRect(const Rect& ui, Color c, float thickness, float rounding = 0);
    void FillCircle(Vector2 centre, float radius, Color c);
    void StrokeCircle(Vector2 centre, float radius, Color c, float thickness);
    void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color color);
    void Line(Vector2 a, Vector2 b, Color c, float thickness);
    // uv0 = top left, uv1 = bottom right of the part of the picture shown.
    void Image(Texture* texture, const Rect& ui, Vector2 uv0, Vector2 uv1, Color tint);
    void Text(std::string_view text, const Rect& ui, const TextStyle& style);

    // Text laid over the 3D view, in window pixels (origin top left, y down): centred on
    // `centre`, turned by `angle` radians (clockwise on the screen), with a halo of `haloWidth`
    // pixels round every glyph so it reads over roofs and roads. Glyphs from the UI font atlas.
    void TurnedText(std::string_view text, Vector2 centre, float angle, float sizePx, FontStyle font, Color fill,
                    Color halo, float haloWidth);
    // Width in pixels of `text` at `sizePx`.
    static float TextWidth(std::string_view text, float sizePx, FontStyle font);

    // Primitives added so far (for tests and benches).
    long primitives() const { return primitives_; }

private:
    unsigned colour(Color c) const;
    // UI units to window pixels, fixed for the frame.
    ImVec2 px(Vector2 ui) const;
    void corners(const Rect& r, ImVec2& a, ImVec2& b) const;
    float originX_ = 0, originY_ = 0, scale_ = 1;
    ImDrawList* list_;
    float alpha_;
    long primitives_ = 0;
};

}  // namespace engine
