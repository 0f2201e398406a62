#pragma once
// Two small links of the encounter's presentation: the ball's animation event that reports a
// capture to the thrower, and the clean-up of a particle effect once it has finished.
#include "engine/core/component.h"
#include "engine/particles/particle_system.h"

namespace game {

class DropPokemonBall;

class PokemonBallAnimation : public engine::Component {
public:
    engine::Ref<DropPokemonBall> dropball;
    void CallisCatchsuccess();
};

class ParticleDestroy : public engine::Component {
public:
    static constexpr float kCheckSeconds = 2;
    engine::Ref<engine::ParticleSystem> particle;
    void Start() override;
    void check();
};

}  // namespace game
