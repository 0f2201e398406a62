// `register NAME boy|girl` waits for the registration screen, then taps through it as a player
// would: the tips away, the figure, "Select", the nickname field, the name typed, "Done",
// "Start"; it returns once the map is active again. No screen within the time-out (a profile
// that already has a name) fails the script.
#include "game/avatar/register_command.h"

#include "engine/app/runtime.h"
#include "engine/core/scene.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/script_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/utf8.h"
#include "game/avatar/ui_register_controller.h"

#include <fmt/format.h>

namespace game {
namespace {
using namespace engine;
using Status = ScriptStep::Status;

// Counted in steps and restarted by go, so the limit applies to each phase, not to the whole
// registration.
constexpr int kTimeoutFrames = 10 * Runtime::kTicksPerSecond;

// Null while another scene is active or the controller is disabled, so callers can treat null as
// "not ready or gone".
UIRegisterController* screen() {
    if (SceneManager::GetActiveScene()->name() != kRegisterScene) return nullptr;
    auto* found = FindObjectOfType<UIRegisterController>();
    return found && found->enabled() ? found : nullptr;
}

Widget* shownWidget(const char* path) {
    // The layout is brought up to date first, because tap reads the widget's position right after
    // this.
    UILayout::Run();
    Widget* w = UI::FindWidget(path);
    return w && w->visible() ? w : nullptr;
}

// A state machine that looks at the screen once per step. A phase that taps usually moves on only
// when it sees the effect, and taps again otherwise, so a tap that came too early is repeated
// instead of stalling the script.
class Register : public ScriptStep {
public:
    Register(std::string name, bool boy) : name_(std::move(name)), boy_(boy) {}

    Status Step(ScriptRun& run) override {
        // Press and release go into separate steps. This check comes before the time-out and the
        // phases, so no phase acts while the button is still held.
        if (release_) {  // the second frame of a tap
            Input::Enqueue({InputEvent::Type::MouseUp, 0, at_});
            release_ = false;
            return Status::Wait;
        }
        if (++waited_ > kTimeoutFrames) {
            run.fail(fmt::format("register: {} (waited {} s; the active scene is '{}')", waitingFor_,
                                 kTimeoutFrames / Runtime::kTicksPerSecond, SceneManager::GetActiveScene()->name()));
            return Status::Fail;
        }
        return next(run);
    }

private:
    enum class Phase { Screen, Tips, Figure, Select, Name, Type, Confirm, Yes, Map };

    // Keeps only the pointer to the text, so callers must pass a string that outlives the step,
    // such as a literal.
    void go(Phase p, const char* waitingFor) {
        phase_ = p;
        waitingFor_ = waitingFor;
        waited_ = 0;
    }
    // Screen pixels, y up, as the input queue takes them.
    void tap(Vector2 at) {
        at_ = at;
        // The move goes first so that the pointer is already in place when the press arrives.
        Input::Enqueue({InputEvent::Type::MouseMove, 0, at_});
        Input::Enqueue({InputEvent::Type::MouseDown, 0, at_});
        release_ = true;
    }
    void tap(Widget* w) {
        const Vector2 g = UI::ScreenCentre(w);
        // Widget positions count y downwards, the queue upwards: on a screen 1080 high, a centre
        // at y 200 is tapped at 880.
        tap(Vector2{g.x, static_cast<float>(Screen::height()) - g.y});
    }

    Status next(ScriptRun& run) {
        UIRegisterController* c = screen();
        // Before the first phase a missing screen may still come, so the step waits. Later its
        // absence means it closed too early, except in the Map phase, where it is expected to go.
        if (phase_ != Phase::Map && !c) {
            if (phase_ != Phase::Screen) {
                run.fail("register: the registration screen closed before the name was confirmed");
                return Status::Fail;
            }
            return Status::Wait;
        }
        switch (phase_) {
        case Phase::Screen:
            go(Phase::Tips, "the tips did not close");
            return Status::Wait;
        case Phase::Tips:
            // Stays in this phase until no tips are visible, however many pages need a tap.
            if (Widget* tips = shownWidget(kRegisterTips)) tap(tips);
            else go(Phase::Figure, "no figure could be tapped");
            return Status::Wait;
        case Phase::Figure: {
            GameObject* figure = (boy_ ? c->boy : c->girl).get();
            Camera* cam = Camera::main();
            if (!figure || !cam) return Status::Wait;
            // Both conditions are needed: the button may show because the other figure was chosen,
            // in which case the right one is tapped again.
            if (shownWidget(kRegisterSelect) && c->isBoy == boy_) {
                go(Phase::Select, "\"Select\" did not open the dressing");
                return Status::Wait;
            }
            // Aims 0.9 units above the figure's origin; the controller answers the tap by casting
            // a ray through the same screen point.
            const Vector3 p = cam->WorldToScreenPoint(figure->transform()->position() + Vector3{0, 0.9f, 0});
            tap(Vector2{p.x, p.y});
            return Status::Wait;
        }
        case Phase::Select:
            if (c->state() == "Dressing") go(Phase::Name, "the nickname field took no focus");
            else if (Widget* w = shownWidget(kRegisterSelect)) tap(w);
            return Status::Wait;
        case Phase::Name:
            // The first test matters: with no focus and no nickname field, two null pointers would
            // compare equal.
            if (TextInput::Focused() && TextInput::Focused() == c->nickname.get()) go(Phase::Type, "the name was not typed");
            else if (Widget* w = shownWidget(kRegisterNickname)) tap(w);
            return Status::Wait;
        case Phase::Type:
            // Selected so that the typed name replaces text already in the field instead of
            // joining it.
            if (c->nickname) c->nickname->SelectAll();
            UIInput::TypeText(name_);
            go(Phase::Confirm, "\"Done\" did not open the confirmation");
            return Status::Wait;
        case Phase::Confirm:
            if (c->state() == "Confirming") go(Phase::Yes, "\"Start\" did not open the map");
            else if (Widget* w = shownWidget(kRegisterConfirm)) tap(w);
            return Status::Wait;
        case Phase::Yes:
            // The controller enables this button only if the field held a name when "Done" was
            // pressed, so the step waits here for a usable button. A hidden widget gives null,
            // which the cast passes on.
            if (auto* yes = dynamic_cast<Button*>(shownWidget(kRegisterYes)); yes && yes->interactable) {
                tap(yes);
                // The release of this tap is still sent: the next step handles it before it looks
                // at the Map phase.
                go(Phase::Map, "the map did not open after the registration");
            }
            return Status::Wait;
        case Phase::Map:
            return SceneManager::GetActiveScene()->name() == "MapScene" ? Status::Done : Status::Wait;
        }
        return Status::Wait;
    }

    std::string name_;
    bool boy_;
    Phase phase_ = Phase::Screen;
    const char* waitingFor_ = "no registration screen came (a profile with a nickname goes straight to the map)";
    int waited_ = 0;
    // True between the press of a tap and its release.
    bool release_ = false;
    Vector2 at_{0, 0};
};
}  // namespace

// Bad arguments are refused here with a message, before any step exists, so Register can rely on a
// non-empty, valid name.
void RegisterRegisterCommand() {
    ScriptDriver::RegisterCommand("register", "register NAME boy|girl", [](const Args& a) -> StepResult {
        if (a.size() != 2) return Result<>::Fail("register takes a nickname (quoted if it has spaces) and boy or girl");
        if (a[1] != "boy" && a[1] != "girl") return Result<>::Fail(fmt::format("register: '{}' is neither boy nor girl", a[1]));
        if (a[0].empty()) return Result<>::Fail("register: the nickname is empty");
        if (!utf8::Valid(a[0])) return Result<>::Fail("register: the nickname is not valid UTF-8");
        return std::unique_ptr<ScriptStep>(std::make_unique<Register>(a[0], a[1] == "boy"));
    });
}

}  // namespace game
