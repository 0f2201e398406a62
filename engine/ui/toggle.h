#pragma once
// A check box with a label: a button whose clicks flip its state.
#include "engine/ui/button.h"

namespace engine {

// A two-state switch: each click flips `isOn` and reports the new state.
class Toggle : public Button {
public:
    Event<bool> onValueChanged{"onValueChanged"};
    Color checkColor = Color::white();

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);

    void Click() override;
    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    bool isOn_ = false;
};

}  // namespace engine
