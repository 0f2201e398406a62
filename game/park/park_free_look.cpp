/*
 * Swaps the park's camera for a free one and back, by key or through Toggle. A picked cat bars
 * only the start: once flying, the way back stays open. Both cameras have to be set, or Toggle
 * does nothing.
 */
#include "game/park/park_free_look.h"

#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "game/park/camera_control.h"
#include "game/park/player_cat_park_controller.h"

namespace game {

bool ParkFreeLook::catPicked() const { return park && park->isChooseCat; }

void ParkFreeLook::Update() {
    if (button) button->SetActive(flying || !catPicked());
    if (engine::Input::GetKeyDown(engine::KeyCode::F) && (flying || !catPicked())) Toggle();
}

void ParkFreeLook::Toggle() {
    if (!parkCamera || !freeCamera) return;
    // Tested here too, since Toggle can be called without going through Update.
    if (!flying && catPicked()) {
        engine::Log::Info("Free look: let the cat go first");
        return;
    }
    flying = !flying;
    if (flying) {
        engine::Transform* from = parkCamera->transform();
        engine::Transform* to = freeCamera->transform();
        to->setPosition(from->position());
        to->setRotation(from->rotation());
        if (auto* control = freeCamera->GetComponent<CameraControl>()) {
            const engine::Vector3 e = from->eulerAngles();
            // The control gets the same angles as the camera, in degrees, so its own totals agree
            // with the view it starts from.
            control->m_totalXAngleDeg = e.x;
            control->m_totalYAngleDeg = e.y;
        }
    }
    // One camera tagged "MainCamera" is active at a time, so taps and drawing follow it.
    parkCamera->SetActive(!flying);
    freeCamera->SetActive(flying);
    if (park) park->setEnabled(!flying);
    if (caption) caption->text = flying ? "Back" : "Fly";
    engine::Log::Infof("Free look {}", flying ? "on" : "off");
}

void ParkFreeLook::VisitFields(engine::FieldVisitor& v) const { v.Field("flying", flying); }

}  // namespace game
