/*
 * Keeps two objects in step with ARToggle: a plain click picks the opposite state and passes it to
 * the overload, which stores it and redraws.
 */
#include "game/core/toggle_scripte.h"

#include "engine/script/field_writer.h"

namespace game {

// Shows the starting state before the first click.
void ToggleScripte::Awake() { showState(); }

void ToggleScripte::ClickToggleButton() {
    ClickToggleButton(ARToggle == ToggleStates::ON ? ToggleStates::OFF : ToggleStates::ON);
}

void ToggleScripte::ClickToggleButton(ToggleStates state) {
    ARToggle = state;
    showState();
}

void ToggleScripte::showState() {
    if (ToggleOn) ToggleOn->SetActive(ARToggle == ToggleStates::ON);
    if (ToggleOff) ToggleOff->SetActive(ARToggle == ToggleStates::OFF);
}

void ToggleScripte::DumpFields(engine::FieldWriter& w) const {
    w.Field("ARToggle", ARToggle == ToggleStates::ON ? "ON" : "OFF");
}

}  // namespace game
