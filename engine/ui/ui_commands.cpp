// Script commands of the UI: `tap-widget PATH`, `type TEXT`, `dump ui`.
#include "engine/host/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/script/script_driver.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/utf8.h"

#include <fmt/format.h>

namespace engine {
namespace {
using Status = ScriptStep::Status;

// Presses the widget's centre on one frame and releases it on the next, like `tap`.
class TapWidget : public ScriptStep {
public:
    explicit TapWidget(std::string path) : path_(std::move(path)) {}
    Status Step(ScriptRun& run) override {
        using T = InputEvent::Type;
        // The first call looks the widget up and presses; the second only releases. The path is
        // resolved when the step runs, so earlier steps may create the widget.
        if (frame_ == 0) {
            // Earlier steps may have moved or added widgets, and the centre taken below must match
            // what is laid out now.
            UILayout::Run();
            Widget* w = UI::FindWidget(path_);
            if (!w) {
                run.fail(fmt::format("tap-widget: no active widget at '{}'", path_));
                return Status::Fail;
            }
            if (!w->visible()) {
                run.fail(fmt::format("tap-widget: '{}' is not visible", path_));
                return Status::Fail;
            }
            Vector2 g = UI::ScreenCentre(w);
            // ScreenCentre counts y from the top, input events from the bottom: in a window 720
            // high, y = 100 becomes 620.
            at_ = {g.x, static_cast<float>(Screen::height()) - g.y};
            // The move goes first so that the pointer is already on the widget when the press
            // arrives.
            Input::Enqueue({T::MouseMove, 0, at_});
            Input::Enqueue({T::MouseDown, 0, at_});
            ++frame_;
            return Status::Wait;
        }
        // Uses the stored point, so the release lands where the press did even if the widget has
        // moved or gone since.
        Input::Enqueue({T::MouseUp, 0, at_});
        return Status::Done;
    }

private:
    std::string path_;
    Vector2 at_{0, 0};
    int frame_ = 0;
};

// Sends a text to the focused field in a single step.
class TypeText : public ScriptStep {
public:
    explicit TypeText(std::string text) : text_(std::move(text)) {}
    Status Step(ScriptRun& run) override {
        // Focus is tested when the step runs, not when the command is read, because an earlier
        // `tap-widget` may be what sets it.
        if (!TextInput::Focused()) {
            run.fail(fmt::format("type: no text field has the focus (tap one first) for \"{}\"", text_));
            return Status::Fail;
        }
        UIInput::TypeText(text_);
        return Status::Done;
    }

private:
    std::string text_;
};
}  // namespace

void RegisterUIScriptCommands() {
    // Argument mistakes are reported while the step is being created, before any input is queued.
    ScriptDriver::RegisterCommand("tap-widget", "tap-widget PATH", [](const Args& a) -> StepResult {
        if (a.size() != 1) return Result<>::Fail("tap-widget takes one widget path (quoted if it has spaces)");
        return std::make_unique<TapWidget>(a[0]);
    });
    ScriptDriver::RegisterCommand("type", "type TEXT", [](const Args& a) -> StepResult {
        if (a.size() != 1) return Result<>::Fail("type takes one text (quoted if it has spaces)");
        // Invalid bytes are refused here, so TypeText's step only passes on well-formed text.
        if (!utf8::Valid(a[0])) return Result<>::Fail("type: the text is not valid UTF-8");
        return std::make_unique<TypeText>(a[0]);
    });
    ScriptDriver::RegisterDump("ui", [](std::ostream& out) { UI::Dump(out); });
}

}  // namespace engine
