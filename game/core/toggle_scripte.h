#pragma once
// A two-state switch drawn by two child objects: one shown while on, the other while off. It
// lives with the shared types because the map display and the catch screen both flip one.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/shared_types.h"

namespace game {

class ToggleScripte : public engine::Component {
public:
    engine::Ref<engine::GameObject> ToggleOn, ToggleOff;
    ToggleStates ARToggle = ToggleStates::ON;

    void Awake() override;
    void ClickToggleButton();
    void ClickToggleButton(ToggleStates state);
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void showState();
};

}  // namespace game
