#pragma once
// The UI toolkit in one include: widgets, factories, look-ups, the pointer-over tests and the
// engine hook-up.
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/modal.h"
#include "engine/ui/panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/show_fps.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_input.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widget.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

// Installs the UI in every Runtime::Boot (pointer and keys after scene activation; widgets and
// OnGUI in the renderer's GUI pass, after the 3D cameras) and registers the script
// commands `tap-widget`, `type` and `dump ui`. Installs the tweens too (alpha tweens need them).
// Idempotent; call before booting.
void InstallUI();

class UI {
public:
    // A root object at the world origin: its rectangle is the UI column.
    static UIRoot* CreateRoot(const std::string& name, UIRootKind kind = UIRootKind::Toolkit);
    // An object with a RectTransform of `size` at `position` (UI units, centre of the parent),
    // carrying widget W.
    template <typename W>
    static W* Create(const std::string& name, Transform* parent, Vector2 size, Vector2 position = {0, 0}) {
        GameObject* o = CreateObject(name, parent, size, position);
        return o->AddComponent<W>();
    }
    static GameObject* CreateObject(const std::string& name, Transform* parent, Vector2 size, Vector2 position = {0, 0});
    // A veil: a dark panel over the whole window (also beside the column of a wide window) that
    // takes the pointer. With an `order`, it is a Modal: shown one at a time with the others.
    static Panel* CreateVeil(const std::string& name, Transform* parent, float darkness, int order = -1);
    // A scroll view with its content object ("Content") ready.
    static ScrollView* CreateScrollView(const std::string& name, Transform* parent, Vector2 size, Vector2 position = {0, 0});

    // The first widget on the active object at `path` (the object path of `dump scene`, or a path
    // below any UI root), or null.
    static Widget* FindWidget(std::string_view path);
    // Whether the pointer (or a position in input pixels) is over a widget of the widget
    // toolkit that takes input or blocks the pointer.
    static bool IsPointerOverWidget();
    static bool IsPointerOverWidget(Vector2 inputPixels);
    // The same for the engine canvas's elements.
    static bool IsPointerOverCanvas();
    static bool IsPointerOverCanvas(Vector2 inputPixels);
    // The centre of a widget in script pixels (top-left origin), as `tap-widget` taps it.
    static Vector2 ScreenCentre(Widget* w);
    // One line per visible widget in drawing order: path | type | rect in UI units | rect in
    // window pixels (top left) | alpha | text.
    static void Dump(std::ostream& out);
};

}  // namespace engine
