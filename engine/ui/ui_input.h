#pragma once
// Routes the pointer (finger 0 / left mouse) and the keyboard to widgets, once per frame after
// the input state is read. A press goes to the topmost widget under the pointer that takes
// input; a blocking panel on top swallows it. Moving farther than the drag threshold hands the
// press to the nearest ancestor that scrolls (a button pressed inside a list cancels).
#include "engine/math/types.h"

#include <string_view>

namespace engine {

class Widget;
enum class UIRootKind;

class UIInput {
public:
    static void Process();
    // Types into the focused text field; false when none is focused or the text is not UTF-8.
    static bool TypeText(std::string_view utf8);
    // This frame's press was at `inputPixels` over a widget of that kind of root, as the UI saw
    // it before any of its handlers ran.
    static bool PressOfThisFrameWasOver(Vector2 inputPixels, UIRootKind kind);
    static Widget* pressed();
    static Widget* hovered();
    static bool dragging();
    // Pixels the pointer may move before a press becomes a drag.
    static float dragThreshold();
    static void Reset();
};

}  // namespace engine
