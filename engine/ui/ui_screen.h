#pragma once
// Where the UI sits on the window. The UI is laid out in a portrait reference layout 480 units
// wide; on a window wider than tall it lives in a centred 9:16 column as tall as the window
// (the 3D view still fills the window). Three coordinate systems meet here:
//   input pixels  — window pixels, origin bottom left, y up (engine/input)
//   GUI pixels    — window pixels, origin top left, y down (Dear ImGui, screenshots, script taps)
//   UI units      — origin at the column's centre, y up, 480 units across the column
#include "engine/math/types.h"

namespace engine {

class UIScreen {
public:
    static constexpr float kReferenceWidth = 480;

    // The column in input pixels (bottom-left origin).
    static Rect column();
    // Window pixels per UI unit.
    static float pixelsPerUnit();
    // The column's size in UI units (480 × its height).
    static Vector2 size();
    // The window's safe area clipped to the column, in column pixels (bottom-left origin).
    static Rect safeArea();

    static Vector2 InputToUI(Vector2 inputPixels);
    static Vector2 UIToInput(Vector2 ui);
    static Vector2 UIToGUI(Vector2 ui);
    static Vector2 GUIToUI(Vector2 guiPixels);
};

}  // namespace engine
