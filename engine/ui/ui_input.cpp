/*
 * Turns the frame's mouse, wheel and keyboard input into calls on widgets. Process runs the
 * layout, passes typed text on, handles press, hold and release of the left button, then the
 * wheel, the hover and the editing keys. What must last from frame to frame sits in one State
 * service, which refers to widgets through Ref because they can go away in between. A press ends
 * either as a release on the pressed widget or as a drag of its dragTarget.
 * PressOfThisFrameWasOver only reads what Process stored, so ask it after Process in the same
 * frame.
 */
#include "engine/ui/ui_input.h"

#include "engine/core/services.h"
#include "engine/host/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/utf8.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {
struct State {
    Ref<Widget> pressed;
    Ref<Widget> dragTarget;  // ancestor that takes the drag, if any
    Ref<Widget> hovered;
    bool dragging = false;
    Vector2 pressAt{0, 0};   // input pixels
    Vector2 lastUI{0, 0};
    // Which kinds of root had a widget under this frame's press, looked up before any handler
    // ran: a click pressed and released within one frame may close its panel before the game's
    // own update asks whether the press was the UI's.
    long pressFrame = -1;
    bool pressOnToolkit = false, pressOnCanvas = false;
};
State& state() { return Services::Get<State>(); }

// The search starts at the widget's own object, so `w` itself can be the answer; otherwise the
// nearest active ancestor that accepts drags wins.
Widget* dragAncestor(Widget* w) {
    for (GameObject* o = w->gameObject(); o; o = o->parentObject())
        for (auto* candidate : o->GetComponents<Widget>())
            if (candidate->AcceptsDrag() && candidate->isActiveAndEnabled()) return candidate;
    return nullptr;
}

// A widget outside its clip at this point, or absent from the last layout, counts as not under it.
bool inside(Widget* w, Vector2 ui) {
    for (auto& e : UILayout::last())
        if (e.widget == w) return e.visible && e.rect.Contains(ui) && e.clip.Contains(ui);
    return false;
}

// Callbacks fire only on a change, the old widget's leave before the new one's enter.
void setHover(Widget* w) {
    if (state().hovered.get() == w) return;
    if (Widget* old = state().hovered.get()) old->OnUIHover(false);
    state().hovered = Ref<Widget>(w);
    if (w) w->OnUIHover(true);
}

void keys() {
    TextInput* field = TextInput::Focused();
    if (!field) return;
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    if (Input::GetKeyDown(KeyCode::Backspace)) field->Backspace();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) field->MoveCaret(-1, shift);
    if (Input::GetKeyDown(KeyCode::RightArrow)) field->MoveCaret(1, shift);
    if (Input::GetKeyDown(KeyCode::Home)) field->MoveCaretTo(0, shift);
    if (Input::GetKeyDown(KeyCode::End)) field->MoveCaretTo(field->length(), shift);
    if (ctrl && Input::GetKeyDown(KeyCode::A)) field->SelectAll();
    // Escape wins when both keys go down in one frame: the field blurs and does not submit.
    if (Input::GetKeyDown(KeyCode::Escape)) field->Blur();
    else if (Input::GetKeyDown(KeyCode::Return)) field->Submit();
}
}  // namespace

// 10 pixels at 160 dpi, 20 at 320, so the physical distance stays about the same on dense screens.
float UIInput::dragThreshold() { return 10 * Screen::dpi() / 160; }

void UIInput::Process() {
    UILayout::Run();
    // Text typed since the last frame goes in before this frame's clicks and keys act.
    if (!Input::inputString().empty()) TypeText(Input::inputString());
    Vector2 mouse = Input::mousePosition();
    Vector2 ui = UIScreen::InputToUI(mouse);

    if (Input::GetMouseButtonDown(0)) {
        const UIRootKind toolkit = UIRootKind::Toolkit, canvas = UIRootKind::Canvas;
        state().pressFrame = Time::frameCount();
        state().pressOnToolkit = UILayout::HitTest(ui, &toolkit) != nullptr;
        state().pressOnCanvas = UILayout::HitTest(ui, &canvas) != nullptr;
        Widget* hit = UILayout::HitTest(ui);
        TextInput* field = TextInput::Focused();
        // A press anywhere else, empty space included, takes the focus from the text field.
        if (field && hit != field) field->Blur();
        state().pressed = Ref<Widget>(hit && hit->TakesInput() ? hit : nullptr);
        state().dragTarget = Ref<Widget>(state().pressed ? dragAncestor(state().pressed.get()) : nullptr);
        state().dragging = false;
        state().pressAt = mouse;
        state().lastUI = ui;
        if (Widget* p = state().pressed.get()) p->OnUIPress(ui);
    } else if (Input::GetMouseButton(0) && (state().pressed || state().dragging)) {
        Vector2 delta = ui - state().lastUI;
        // Measured from the press point in input pixels, not frame by frame, so slow movement adds
        // up to a drag too.
        if (!state().dragging && state().dragTarget && glm::length(mouse - state().pressAt) > dragThreshold()) {
            // A list scrolls instead of pressing the entry the drag started on.
            if (Widget* p = state().pressed.get(); p && p != state().dragTarget.get()) p->OnUICancel();
            // With `pressed` cleared, the later release ends the drag and sends no OnUIRelease.
            state().pressed = nullptr;
            state().dragging = true;
            state().dragTarget->OnUIDragBegin(ui);
        }
        if (state().dragging) {
            if (Widget* d = state().dragTarget.get()) d->OnUIDrag(ui, delta);
        } else if (Widget* p = state().pressed.get()) {
            p->OnUIDrag(ui, delta);
        }
        state().lastUI = ui;
    }
    // A separate if, not an else: a click that starts and ends within one frame gets its press
    // above and its release here.
    if (Input::GetMouseButtonUp(0)) {
        if (state().dragging) {
            if (Widget* d = state().dragTarget.get()) d->OnUIDragEnd();
        } else if (Widget* p = state().pressed.get()) {
            // Released over the same widget (nothing on top of it, within its clip) counts.
            Widget* top = UILayout::HitTest(ui);
            p->OnUIRelease(top == p && inside(p, ui));
        }
        state().pressed = nullptr;
        state().dragTarget = nullptr;
        state().dragging = false;
    }

    Vector2 wheel = Input::mouseScrollDelta();
    if (wheel != Vector2{0, 0}) {
        // Starts at the widget under the mouse and climbs through ancestors that take input until
        // OnUIScroll returns true.
        for (Widget* w = UILayout::HitTest(ui); w;) {
            if (w->OnUIScroll(wheel)) break;
            Widget* up = nullptr;
            for (GameObject* o = w->gameObject()->parentObject(); o && !up; o = o->parentObject())
                if (auto* c = o->GetComponent<Widget>(); c && c->TakesInput()) up = c;
            w = up;
        }
    }

    // Nothing is hovered while the left button is held or the mouse is absent, so pressing sends
    // the hovered widget OnUIHover(false).
    Widget* over = Input::mousePresent() && !Input::GetMouseButton(0) ? UILayout::HitTest(ui) : nullptr;
    setHover(over && over->TakesInput() ? over : nullptr);
    // Runs after the mouse handling, so keys reach the field that holds the focus once this
    // frame's click is done.
    keys();
}

bool UIInput::TypeText(std::string_view text) {
    TextInput* field = TextInput::Focused();
    // Invalid UTF-8 is refused whole, before the field sees any of it.
    if (!field || !utf8::Valid(text)) return false;
    return field->Insert(text);
}

bool UIInput::PressOfThisFrameWasOver(Vector2 inputPixels, UIRootKind kind) {
    const State& st = state();
    // The position has to equal the stored press point exactly, and a press from an earlier frame
    // answers false.
    if (st.pressFrame != Time::frameCount() || inputPixels != st.pressAt) return false;
    return kind == UIRootKind::Toolkit ? st.pressOnToolkit : st.pressOnCanvas;
}

Widget* UIInput::pressed() { return state().pressed.get(); }
Widget* UIInput::hovered() { return state().hovered.get(); }
bool UIInput::dragging() { return state().dragging; }
// Forgets the state without telling the widgets: no OnUICancel, OnUIDragEnd or OnUIHover(false) is
// sent.
void UIInput::Reset() { state() = State{}; }

}  // namespace engine
