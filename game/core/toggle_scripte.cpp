/*
 * Keeps one on/off state and mirrors it onto two optional child objects. Waking, flipping and
 * setting all end in the same redraw, so a direct write to ARToggle shows only at the next of
 * these calls.
 */
#include "game/core/toggle_scripte.h"

#include "engine/core/fields.h"

namespace game {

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

void ToggleScripte::VisitFields(engine::FieldVisitor& v) const {
    v.Field("ARToggle", ARToggle, [](ToggleStates s) { return s == ToggleStates::ON ? "ON" : "OFF"; });
}

}  // namespace game
