#pragma once
// A button: a press and a release inside calls `onClick` once (released outside, or turned
// into a scroll drag, it calls nothing). States tint the background; a disabled button still
// covers what is under it but answers no press. The click-sound hook plays `clickSound`.
#include "engine/ui/ui_draw_context.h"
#include "engine/core/event.h"
#include "engine/ui/widget.h"

#include <functional>
#include <string>

namespace engine {

enum class ButtonState { Normal, Hover, Pressed, Disabled };

class Button : public Widget {
public:
    Event<> onClick{"onClick"};
    bool interactable = true;
    std::string text;
    TextStyle textStyle;
    bool drawBackground = true;
    float rounding = 10;
    Color normalColor{0.22f, 0.45f, 0.85f, 1};
    Color hoverColor{0.3f, 0.55f, 0.95f, 1};
    Color pressedColor{0.15f, 0.33f, 0.7f, 1};
    Color disabledColor{0.45f, 0.45f, 0.5f, 0.8f};
    std::string clickSound;

    ButtonState state() const;
    // What a full press and release inside does.
    virtual void Click();

    // Plays the click sound of every button (the sound manager installs it); none by default.
    static void SetClickSoundHook(std::function<void(const std::string&)> hook);

    bool TakesInput() const override { return true; }
    void OnUIPress(Vector2 at) override;
    void OnUIRelease(bool inside) override;
    void OnUICancel() override { pressed_ = false; }
    void OnUIHover(bool over) override { hovered_ = over; }
    void Draw(UIDrawContext& ctx) const override;
    std::string DisplayText() const override { return text; }
    void VisitFields(FieldVisitor& v) const override;

protected:
    Color stateColor() const;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
