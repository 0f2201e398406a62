/*
 * Converts UI coordinates to window pixels and adds the resulting shapes, pictures and text to a
 * Dear ImGui draw list. The constructor reads the origin and scale once; px, corners and colour
 * then apply them and the alpha for the drawing methods, which also keep the primitive count. Text
 * has TextLayout::Of break the string into lines, then places each line by the alignment.
 * TurnedText skips the UI conversion and the layout, and writes its glyph quads itself because it
 * has to rotate them.
 */
#include "engine/ui/ui_draw_context.h"

#include "engine/ui/ui_screen.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {
namespace {

// These three rely on the order of TextAlign: rows of three, upper, middle, lower, each left,
// centre, right. LowerCenter is 7, so it is lower (6 and up) and in column 7 % 3 = 1.
bool isUpper(TextAlign a) { return a <= TextAlign::UpperRight; }
bool isLower(TextAlign a) { return a >= TextAlign::LowerLeft; }
int column(TextAlign a) { return static_cast<int>(a) % 3; }
}  // namespace

// Splits at newlines, then wraps each piece if the style asks for it. The lines are views into
// `text`, so the characters must outlive the layout.
TextLayout TextLayout::Of(std::string_view text, const TextStyle& style, float wrapWidth) {
    ImFont* font = UIFonts::Get(style.font);
    TextLayout out;
    out.lineHeight = style.size;
    // Measured in font pixels at the UI size, so the result is in UI units.
    const float scale = style.size / font->FontSize;
    const char* p = text.data();
    const char* end = p + text.size();
    // With <= rather than <, empty text still gives one empty line, and a text ending in a newline
    // gets an empty last line that counts towards the height.
    while (p <= end) {
        const char* lineEnd = std::find(p, end, '\n');
        const char* cursor = p;
        do {
            const char* cut = lineEnd;
            if (style.wrap && wrapWidth > 0) {
                cut = font->CalcWordWrapPositionA(scale, cursor, lineEnd, wrapWidth);
                if (cut == cursor && cursor < lineEnd) ++cut;  // one wide glyph per line at least
                cut = std::min(cut, lineEnd);
            }
            float w = font->CalcTextSizeA(style.size, FLT_MAX, 0, cursor, cut).x;
            out.lines.push_back({std::string_view(cursor, static_cast<size_t>(cut - cursor)), w});
            out.size.x = std::max(out.size.x, w);
            cursor = cut;
            while (style.wrap && cursor < lineEnd && *cursor == ' ') ++cursor;
        } while (cursor < lineEnd);
        p = lineEnd + 1;
    }
    out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
    return out;
}

UIDrawContext::UIDrawContext(ImDrawList* list, float alpha) : list_(list), alpha_(alpha) {
    Vector2 o = UIScreen::UIToGUI({0, 0});
    originX_ = o.x;
    originY_ = o.y;
    scale_ = UIScreen::pixelsPerUnit();
}

// At scale 2 with origin (400, 300), the UI point (10, 20) lands on (420, 260): y is subtracted
// because pixels run downwards.
ImVec2 UIDrawContext::px(Vector2 ui) const { return {originX_ + ui.x * scale_, originY_ - ui.y * scale_}; }

void UIDrawContext::corners(const Rect& r, ImVec2& a, ImVec2& b) const {
    a = px({r.x, r.yMax()});
    b = px({r.xMax(), r.y});
}

unsigned UIDrawContext::colour(Color c) const {
    // Only the alpha is faded: 0.5 under a widget alpha of 0.5 gives 0.25.
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, std::clamp(c.a * alpha_, 0.0f, 1.0f)});
}

void UIDrawContext::PushClip(const Rect& ui) {
    ImVec2 a, b;
    corners(ui, a, b);
    // The last argument intersects with the clip already in force, so a nested clip can only
    // shrink the area. Each push needs its PopClip.
    list_->PushClipRect(a, b, true);
}
void UIDrawContext::PopClip() { list_->PopClipRect(); }

void UIDrawContext::FillRect(const Rect& ui, Color c, float rounding) {
    ImVec2 a, b;
    corners(ui, a, b);
    list_->AddRectFilled(a, b, colour(c), scale_ * rounding);
    ++primitives_;
}

void UIDrawContext::StrokeRect(const Rect& ui, Color c, float thickness, float rounding) {
    ImVec2 a, b;
    corners(ui, a, b);
    // At least one pixel wide, so a thin border stays visible at a small scale: 1 unit at scale
    // 0.4 would be 0.4 pixels.
    list_->AddRect(a, b, colour(c), scale_ * rounding, 0, std::max(1.0f, scale_ * thickness));
    ++primitives_;
}

void UIDrawContext::FillCircle(Vector2 centre, float radius, Color c) {
    list_->AddCircleFilled(px(centre), scale_ * radius, colour(c));
    ++primitives_;
}

void UIDrawContext::StrokeCircle(Vector2 centre, float radius, Color c, float thickness) {
    list_->AddCircle(px(centre), scale_ * radius, colour(c), 0, std::max(1.0f, scale_ * thickness));
    ++primitives_;
}

void UIDrawContext::FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    list_->AddTriangleFilled(px(a), px(b), px(c), colour(color));
    ++primitives_;
}

void UIDrawContext::Line(Vector2 a, Vector2 b, Color c, float thickness) {
    list_->AddLine(px(a), px(b), colour(c), std::max(1.0f, scale_ * thickness));
    ++primitives_;
}

void UIDrawContext::Image(Texture* texture, const Rect& ui, Vector2 uv0, Vector2 uv1, Color tint) {
    if (!texture) return;
    ImVec2 a, b;
    corners(ui, a, b);
    // The texture id is the Texture pointer itself, the same convention the font atlas follows.
    list_->AddImage(static_cast<ImTextureID>(texture), a, b, {uv0.x, uv0.y}, {uv1.x, uv1.y}, colour(tint));
    ++primitives_;
}

void UIDrawContext::Text(std::string_view text, const Rect& ui, const TextStyle& style) {
    if (text.empty()) return;
    ImFont* font = UIFonts::Get(style.font);
    TextLayout layout = TextLayout::Of(text, style, ui.width);
    // The upper edge of the text block in UI units. Two lines of 24 centred in a rectangle from y
    // 0 to 100 give 50 + 24 = 74, and the second line starts at 50.
    float top = isUpper(style.align) ? ui.yMax()
                : isLower(style.align) ? ui.y + layout.size.y
                                       : ui.y + ui.height * 0.5f + layout.size.y * 0.5f;
    const float sizePx = scale_ * style.size;
    const float ow = scale_ * style.outlineWidth;
    const unsigned fill = colour(style.color), edge = colour(style.outlineColor);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        auto& line = layout.lines[i];
        if (line.text.empty()) continue;
        float left = column(style.align) == 0   ? ui.x
                     : column(style.align) == 2 ? ui.xMax() - line.width
                                                : ui.x + (ui.width - line.width) * 0.5f;
        ImVec2 at = px({left, top - layout.lineHeight * static_cast<float>(i)});
        const char* b = line.text.data();
        const char* e = b + line.text.size();
        // Dear ImGui has no outlined text: the outline is the text drawn around it first.
        if (style.outline && ow > 0) {
            // The diagonal steps use 0.7, about one over the square root of two, so all eight
            // copies lie roughly one outline width away.
            static const float dirs[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
            for (auto& d : dirs) list_->AddText(font, sizePx, {at.x + d[0] * ow, at.y + d[1] * ow}, edge, b, e);
        }
        list_->AddText(font, sizePx, at, fill, b, e);
        // One per non-empty line; the outline copies are not counted.
        ++primitives_;
    }
}

float UIDrawContext::TextWidth(std::string_view text, float sizePx, FontStyle style) {
    ImFont* font = UIFonts::Get(style);
    return font->CalcTextSizeA(sizePx, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

void UIDrawContext::TurnedText(std::string_view text, Vector2 centre, float angle, float sizePx, FontStyle style,
                               Color fill, Color halo, float haloWidth) {
    if (text.empty()) return;
    ImFont* font = UIFonts::Get(style);
    // Glyph metrics are stored at the font's raster size, so 24 pixels from a 48-pixel font gives
    // k = 0.5.
    const float k = sizePx / font->FontSize;
    const float c = std::cos(angle), s = std::sin(angle);
    // Glyphs are laid out round (0, 0), which `at` then turns and moves to `centre`.
    const float left = -TextWidth(text, sizePx, style) * 0.5f, top = -sizePx * 0.5f;
    const unsigned fillColour = colour(fill), haloColour = colour(halo);
    // Four diagonal copies make the halo (a software renderer pays for every blended pixel),
    // then the text itself on top.
    static const float rings[5][2] = {{-0.8f, -0.8f}, {0.8f, -0.8f}, {-0.8f, 0.8f}, {0.8f, 0.8f}, {0, 0}};
    const int copies = haloWidth > 0 ? 5 : 1;
    // PrimQuadUV writes into the current draw command, so the atlas texture has to be set first.
    list_->PushTextureID(font->ContainerAtlas->TexID);
    // The text itself is the last entry, pass 4; without a halo the loop starts there.
    for (int pass = 5 - copies; pass < 5; ++pass) {
        const float ox = rings[pass][0] * haloWidth, oy = rings[pass][1] * haloWidth;
        const unsigned col = pass == 4 ? fillColour : haloColour;
        // The halo offset is added after the rotation, so it stays aligned to the screen whatever
        // the angle.
        auto at = [&](float x, float y) { return ImVec2{centre.x + ox + x * c - y * s, centre.y + oy + x * s + y * c}; };
        float x = left;
        for (const char* p = text.data(), *end = p + text.size(); p < end;) {
            unsigned int ch = 0;
            const int n = ImTextCharFromUtf8(&ch, p, end);
            // Moves on by at least one byte, so the loop ends whatever the decoder returns.
            p += n > 0 ? n : 1;
            const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(ch));
            if (!g) continue;
            if (g->Visible) {
                const float x0 = x + g->X0 * k, x1 = x + g->X1 * k, y0 = top + g->Y0 * k, y1 = top + g->Y1 * k;
                // A quad is two triangles, six indices on four vertices, and the space must be
                // reserved before it is written. Invisible glyphs such as the space only advance
                // x.
                list_->PrimReserve(6, 4);
                list_->PrimQuadUV(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), {g->U0, g->V0}, {g->U1, g->V0},
                                  {g->U1, g->V1}, {g->U0, g->V1}, col);
            }
            x += g->AdvanceX * k;
        }
    }
    list_->PopTextureID();
    ++primitives_;
}

}  // namespace engine
