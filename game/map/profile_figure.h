#pragma once
// Shows the avatar figure of the profile's gender (0 = boy) and hides the other. The avatar
// mover only picks its figure; showing it is the scene's part, done when the scene goes live
// (the profile is not read while a scene is still being built in the background).
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace game {

class ProfileFigure : public engine::Component {
public:
    engine::Ref<engine::GameObject> boy, girl;

    void Awake() override;
};

}  // namespace game
