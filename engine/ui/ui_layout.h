#pragma once
// One layout pass over every active UI root: rectangles, alpha and clipping of every widget, in
// drawing order (roots by sorting order, then depth-first, siblings by depth). Input, drawing,
// the pointer-over tests and `dump ui` each run a fresh pass, so they see this moment's
// positions, including moves made earlier in the same frame.
#include "engine/math/types.h"
#include "engine/ui/ui_root.h"

#include <vector>

namespace engine {

class GameObject;
class Widget;

struct LaidOutWidget {
    Widget* widget;
    UIRootKind kind;
    Rect rect;   // UI units
    Rect clip;   // UI units; the widget is seen only inside
    float alpha;
    bool visible;
};

class UILayout {
public:
    // Lays out everything; the result stays valid until the next pass or until objects die.
    static const std::vector<LaidOutWidget>& Run();
    static const std::vector<LaidOutWidget>& last();
    // Counts the passes (a widget not laid out in the last one is not visible).
    static long passCount();
    // Topmost visible widget at `ui` that takes input or blocks the pointer, from the last pass
    // (only roots of `kind` when given).
    static Widget* HitTest(Vector2 ui, const UIRootKind* kind = nullptr);
    // The visible part of `r` within `clip` is not empty.
    static bool Overlaps(const Rect& r, const Rect& clip);

private:
    struct Frame;
    static void visit(GameObject* o, const Frame& parent, UIRootKind kind, bool isRoot);
};

}  // namespace engine
