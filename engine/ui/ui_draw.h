#pragma once
// Draws the frame's UI through Dear ImGui: every visible widget on the background draw list,
// then the immediate-mode GUI (OnGUI of components) in a full-window layer on top. The draw
// lists are built with or without a GL context; what was drawn is recorded (widgets, texts,
// rectangles, counts) for tests and `dump ui`, and a presenter (the GL renderer) turns the
// lists into pixels when a window exists.
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/ui/ui_layout.h"

#include <functional>
#include <string>
#include <vector>

struct ImDrawData;
struct ImDrawList;

namespace engine {

class Widget;

struct DrawnWidget {
    Ref<Widget> widget;
    Rect pixels;  // window pixels from the top left
    std::string text;
    float alpha;
};

struct UIDrawStats {
    int widgets = 0;
    long primitives = 0;
    int drawLists = 0;
    int commands = 0;
    int vertices = 0;
    int indices = 0;
    int guiCalls = 0;  // immediate-mode GUI elements drawn this frame
};

class UIDraw {
public:
    // One frame: layout, widgets, OnGUI, then the presenter.
    static void Frame();
    static const std::vector<DrawnWidget>& drawn();
    static const UIDrawStats& stats();
    // Who turns the draw data into pixels (none headless).
    static void SetPresenter(std::function<void(ImDrawData*)> presenter);
    // Draws laid-out widgets onto `list` (the frame uses it; benches call it directly).
    static long DrawWidgets(ImDrawList* list, const std::vector<LaidOutWidget>& laidOut, std::vector<DrawnWidget>* record);
    // Window pixels (top-left origin) of a rectangle in UI units.
    static Rect ToPixels(const Rect& ui);
    static bool inFrame();
    static void CountGuiCall();
};

}  // namespace engine
