#pragma once
// Labels a wild animal placed on the map with what its run record holds, and keeps the key of
// that record so the record can stop blocking its area once the animal is gone for good.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "game/core/game_data_manager.h"
#include "game/core/pokemon_info.h"
#include "game/core/shared_types.h"

#include <memory>
#include <string>

namespace game {

class SimpleAnimal : public engine::Component {
public:
    int pokemon_id = 0;
    std::string nameSet;
    MarkerType markerType = MarkerType::POKEMON;
    engine::Vector3 position{0, 0, 0};
    std::shared_ptr<PokemonInfo> pokemonInfo;

    // The key of this animal's entry in `pokemon`.
    std::string recordKey;
    // The avatar's spawner places each animal once: when that animal leaves the map (caught,
    // left behind, scene unloaded) its record must stop blocking. A tile's animal comes back
    // with its tile, so its record outlives the object.
    bool recordEndsWithAnimal = false;

    // Binds the animal to its record in the manager's `pokemon` (the manager is held by handle,
    // so an animal torn down after the manager finds nothing to mark).
    void Bind(GameDataManager* data, std::string key, bool endsWithAnimal);
    // The record stops standing for a live animal: a tap that opens the encounter, a despawn.
    void MarkRecordNone();

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::Ref<GameDataManager> data_;
};

}  // namespace game
