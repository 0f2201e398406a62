#pragma once
// A headless engine with the UI installed, a window size, a UI root and pointer helpers that
// press and release in UI units.
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "support/scene_fixture.h"

namespace ui_testing {

inline engine::RuntimeOptions windowOf(int w, int h) {
    auto o = testing_support::SceneFixture::defaults();
    o.width = w;
    o.height = h;
    return o;
}

struct Installed {
    Installed() { engine::InstallUI(); }
};

class UIFixture : private Installed, public testing_support::SceneFixture {
public:
    explicit UIFixture(int w = 480, int h = 800, engine::UIRootKind kind = engine::UIRootKind::Toolkit)
        : SceneFixture("", windowOf(w, h)) {
        root = engine::UI::CreateRoot("UIRoot", kind);
        step();
    }
    engine::Transform* rootT() const { return root->transform(); }

    static engine::Vector2 px(engine::Vector2 ui) { return engine::UIScreen::UIToInput(ui); }
    void move(engine::Vector2 ui) { engine::Input::Enqueue({engine::InputEvent::Type::MouseMove, 0, px(ui)}); }
    void press(engine::Vector2 ui) {
        move(ui);
        engine::Input::Enqueue({engine::InputEvent::Type::MouseDown, 0, px(ui)});
        step();
    }
    void release(engine::Vector2 ui) {
        move(ui);
        engine::Input::Enqueue({engine::InputEvent::Type::MouseUp, 0, px(ui)});
        step();
    }
    void tap(engine::Vector2 ui) {
        press(ui);
        release(ui);
    }
    // A drag from `from` to `to` over `frames` frames, then the release there.
    void drag(engine::Vector2 from, engine::Vector2 to, int frames) {
        press(from);
        for (int i = 1; i <= frames; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            step();
        }
        release(to);
    }

    engine::UIRoot* root;
};

}  // namespace ui_testing
