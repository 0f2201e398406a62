#pragma once
// The park's free look: the F key or the "Fly" button swaps the park's own camera for the
// free-flying one (hold the left button, move with W A S D / arrows, E and Q up and down, turn
// with the mouse), starting where the player was looking. While flying the park's picking
// rests; switching back returns to the park camera as it was. Offered only while no cat is
// picked, as a picked cat holds the camera in front of it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

namespace game {

class PlayerCatParkController;

class ParkFreeLook : public engine::Component {
public:
    engine::Ref<engine::GameObject> parkCamera, freeCamera;
    engine::Ref<PlayerCatParkController> park;
    // The button that offers the free look and its caption ("Fly", or "Back" while flying).
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::Button> caption;
    bool flying = false;

    void Update() override;
    void Toggle();
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool catPicked() const;
};

}  // namespace game
