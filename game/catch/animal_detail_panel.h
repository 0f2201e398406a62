#pragma once
// What the catch screen asks of the animal's detail panel after a capture: fill it with the
// caught animal and place its model. The panel's controller (in the collection) implements it.
#include "engine/core/component.h"
#include "game/core/pokemon_info.h"

#include <memory>

namespace game {

class AnimalDetailPanel : public engine::Component {
public:
    virtual void InitPokemonInfoUI(std::shared_ptr<PokemonInfo> pokemoninfo) = 0;
};

}  // namespace game
