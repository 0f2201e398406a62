/*
 * Each frame copies the camera's failure reason into the note, the toggle and the camera.
 */
#include "game/catch/camera_switch.h"

#include "game/core/widget_refs.h"


namespace game {

std::string CameraSwitch::NoteFor(const std::string& reason) {
    if (reason.empty()) return {};
    return "Camera off: " + reason;
}

void CameraSwitch::Update() {
    const std::string reason = camera ? camera->unavailableReason() : std::string();
    SetShown(note, !reason.empty());
    if (reason.empty()) return;
    SetLabelText(noteText, NoteFor(reason));
    if (toggle && toggle->ARToggle != ToggleStates::OFF) toggle->ClickToggleButton(ToggleStates::OFF);
    // A non-empty reason can only have come from a camera, so the reference is set here.
    if (camera->isARType) camera->ChangeBG(false);
}

}  // namespace game
