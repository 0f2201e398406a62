#pragma once
// The first object of the map scene: when the map goes live for a profile without a nickname,
// the registration opens instead, and nothing else of the map starts (no safety note, guide,
// positioning notice or spawns are spent on a map the player never sees). Registration ends by
// loading the map again.
#include "engine/core/component.h"

namespace game {

class RegistrationGate : public engine::Component {
public:
    void Awake() override;
    // True once this gate sent the player to the registration.
    bool redirected = false;
};

}  // namespace game
