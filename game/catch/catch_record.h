#pragma once
// The collection record a capture writes: one per template, holding the first animal caught of
// it; a later capture of the same template only refills that animal's energy.
#include "engine/time/wall_clock.h"
#include "game/core/pokemon_info.h"

#include <string>

namespace game {

// Month "/" day "/" year without leading zeros ("3/7/2018").
std::string CatchDateText(const engine::LocalDate& date);

// Writes the caught animal into its template's record (or refills it) and saves. Returns true
// when this was the template's first capture.
bool SaveCaughtAnimal(PokemonInfo& caught);

}  // namespace game
