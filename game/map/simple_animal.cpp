/*
 * Ties a map animal to its entry in the manager's record table through a stored key. Bind sets the
 * link, MarkRecordNone turns both the animal's own marker type and the record's to NONE, and
 * OnDestroy does so only for animals bound with the end flag.
 */
#include "game/map/simple_animal.h"

#include "engine/script/field_writer.h"

namespace game {

void SimpleAnimal::Bind(GameDataManager* data, std::string key, bool endsWithAnimal) {
    data_ = data;
    recordKey = std::move(key);
    recordEndsWithAnimal = endsWithAnimal;
}

void SimpleAnimal::MarkRecordNone() {
    markerType = MarkerType::NONE;
    if (!data_) return;
    // Looked up with find because indexing would insert a blank record for a key that is no longer
    // there.
    auto it = data_->pokemon.find(recordKey);
    if (it != data_->pokemon.end()) it->second.markerType = MarkerType::NONE;
}

void SimpleAnimal::OnDestroy() {
    if (recordEndsWithAnimal) MarkRecordNone();
}

void SimpleAnimal::DumpFields(engine::FieldWriter& w) const {
    w.Field("pokemon_id", pokemon_id);
    w.Field("nameSet", nameSet);
    w.Field("markerType", MarkerTypeName(markerType));
    w.Field("position", position);
    w.Field("recordKey", recordKey);
    if (pokemonInfo) {
        w.Field("template", pokemonInfo->ID());
        w.Field("level", pokemonInfo->PokemonLevel());
        w.Field("UniqueID", pokemonInfo->UniqueID());
    }
}

}  // namespace game
