/*
 * Draws immediate-mode labels, boxes and buttons into the current ImGui window's draw list. Each
 * call does nothing outside a UI frame; otherwise it is counted, drawn at once and not remembered
 * here. Colours pass through u32, which applies the global tint, and captions share one helper
 * that aligns and clips them.
 */
#include "engine/ui/gui.h"

#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string>

namespace engine {
namespace {
unsigned u32(Color c) {
    Color t = c * GUI::color;
    // Only alpha is clamped here; ImGui's conversion saturates every channel itself.
    return ImGui::ColorConvertFloat4ToU32({t.r, t.g, t.b, std::clamp(t.a, 0.0f, 1.0f)});
}

void text(ImDrawList* list, const Rect& r, std::string_view s, const GUIStyle& style) {
    if (s.empty()) return;
    ImFont* font = style.font == FontStyle::Bold ? UIFonts::Get(FontStyle::Bold) : UIFonts::Gui();
    // A wrap width of 0 means no wrapping in ImGui.
    float wrap = style.wordWrap ? r.width : 0;
    ImVec2 size = font->CalcTextSizeA(style.fontSize, FLT_MAX, wrap, s.data(), s.data() + s.size());
    // The arithmetic needs TextAlign to run left, centre, right within rows from top to bottom:
    // value 5 gives column 2 and row 1, the right edge at middle height.
    int a = static_cast<int>(style.alignment);
    float x = a % 3 == 0 ? r.x : a % 3 == 2 ? r.xMax() - size.x : r.x + (r.width - size.x) * 0.5f;
    float y = a / 3 == 0 ? r.y : a / 3 == 2 ? r.yMax() - size.y : r.y + (r.height - size.y) * 0.5f;
    list->PushClipRect({r.x, r.y}, {r.xMax(), r.yMax()}, true);
    list->AddText(font, style.fontSize, {x, y}, u32(style.textColor), s.data(), s.data() + s.size(), wrap);
    list->PopClipRect();
}
}  // namespace

void GUI::Label(const Rect& r, std::string_view s, const GUIStyle& style) {
    if (!UIDraw::inFrame()) return;
    UIDraw::CountGuiCall();
    text(ImGui::GetWindowDrawList(), r, s, style);
}

void GUI::Box(const Rect& r, std::string_view s, const GUIStyle& style) {
    if (!UIDraw::inFrame()) return;
    UIDraw::CountGuiCall();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, u32({0.1f, 0.1f, 0.12f, 0.7f}), 4);
    list->AddRect({r.x, r.y}, {r.xMax(), r.yMax()}, u32({1, 1, 1, 0.25f}), 4);
    text(list, {r.x + 4, r.y + 4, r.width - 8, r.height - 8}, s, style);
}

bool GUI::Button(const Rect& r, std::string_view s, const GUIStyle& style) {
    if (!UIDraw::inFrame()) return false;
    UIDraw::CountGuiCall();
    // Buttons are told apart by place and caption, so equal captions elsewhere do not collide.
    ImGui::PushID(static_cast<int>(r.x * 7919 + r.y * 104729));
    ImGui::SetCursorScreenPos({r.x, r.y});
    std::string id(s);
    // The suffix keeps the id non-empty for a blank caption, which InvisibleButton requires.
    id += "##gui";
    // ImGui rejects a zero-sized item, hence the minimum of one pixel.
    bool clicked = ImGui::InvisibleButton(id.c_str(), {std::max(1.0f, r.width), std::max(1.0f, r.height)});
    // Both queries refer to the last item submitted, so they must directly follow the button.
    // Drawing comes afterwards, so the background shows this frame's state.
    bool held = ImGui::IsItemActive(), over = ImGui::IsItemHovered();
    ImGui::PopID();
    ImDrawList* list = ImGui::GetWindowDrawList();
    Color bg = held ? Color{0.2f, 0.35f, 0.6f, 0.95f} : over ? Color{0.35f, 0.5f, 0.8f, 0.9f} : Color{0.25f, 0.4f, 0.7f, 0.85f};
    list->AddRectFilled({r.x, r.y}, {r.xMax(), r.yMax()}, u32(bg), 4);
    text(list, r, s, style);
    return clicked;
}

}  // namespace engine
