#pragma once
// The immediate-mode GUI that components use from OnGUI: labels, buttons and boxes placed in
// window pixels (origin top left, y down). Outside OnGUI the calls do nothing.
#include "engine/math/types.h"
#include "engine/ui/ui_draw_context.h"

#include <string_view>

namespace engine {

struct GUIStyle {
    float fontSize = 16;  // pixels
    Color textColor = Color::white();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wordWrap = false;
    FontStyle font = FontStyle::Regular;
};

class GUI {
public:
    // Tint of everything drawn next (backgrounds and text), as the classic GUI colour.
    static inline Color color = Color::white();
    static void Label(const Rect& pixels, std::string_view text, const GUIStyle& style = {});
    // True on the frame the button is released after a press inside it.
    static bool Button(const Rect& pixels, std::string_view text, const GUIStyle& style = centred());
    static void Box(const Rect& pixels, std::string_view text = {}, const GUIStyle& style = top());

    static GUIStyle centred() {
        GUIStyle s;
        s.alignment = TextAlign::MiddleCenter;
        return s;
    }
    static GUIStyle top() {
        GUIStyle s;
        s.alignment = TextAlign::UpperCenter;
        return s;
    }
};

}  // namespace engine
