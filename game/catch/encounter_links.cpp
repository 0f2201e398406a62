/*
 * Passes the animation event on to the thrower, which ignores repeats for one throw, and polls an
 * effect until it ends.
 */
#include "game/catch/encounter_links.h"

#include "engine/core/game_object.h"
#include "game/catch/drop_pokemon_ball.h"

namespace game {

void PokemonBallAnimation::CallisCatchsuccess() {
    if (dropball) dropball->isCatchsuccess();
}

void ParticleDestroy::Start() {
    if (!particle) particle = GetComponent<engine::ParticleSystem>();
    InvokeRepeating(&ParticleDestroy::check, kCheckSeconds, kCheckSeconds);
}

// Without a particle system the object goes at the first check.
void ParticleDestroy::check() {
    if (!particle || !particle->IsAlive()) engine::Destroy(gameObject());
}

}  // namespace game
