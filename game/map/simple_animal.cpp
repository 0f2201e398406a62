/*
 * Ties a placed animal to its entry in the manager's `pokemon` map. Bind stores the manager and
 * the key, and MarkRecordNone uses both to set the entry's markerType to NONE, either when called
 * directly or from OnDestroy if the bound flag asks for it.
 */
#include "game/map/simple_animal.h"

#include "engine/core/fields.h"

namespace game {

void SimpleAnimal::Bind(GameDataManager* data, std::string key, bool endsWithAnimal) {
    data_ = data;
    recordKey = std::move(key);
    recordEndsWithAnimal = endsWithAnimal;
}

void SimpleAnimal::MarkRecordNone() {
    markerType = MarkerType::NONE;
    if (!data_) return;
    // Searched for rather than indexed, so a record that is already gone is not created anew.
    auto it = data_->pokemon.find(recordKey);
    if (it != data_->pokemon.end()) it->second.markerType = MarkerType::NONE;
}

void SimpleAnimal::OnDestroy() {
    if (recordEndsWithAnimal) MarkRecordNone();
}

void SimpleAnimal::VisitFields(engine::FieldVisitor& v) const {
    v.Field("pokemon_id", pokemon_id);
    v.Field("nameSet", nameSet);
    v.Field("markerType", markerType, MarkerTypeName);
    v.Field("position", position);
    v.Field("recordKey", recordKey);
    v.ShowIf(pokemonInfo != nullptr, "template", pokemonInfo ? pokemonInfo->ID() : 0);
    v.ShowIf(pokemonInfo != nullptr, "level", pokemonInfo ? pokemonInfo->PokemonLevel() : 0);
    v.ShowIf(pokemonInfo != nullptr, "UniqueID", pokemonInfo ? pokemonInfo->UniqueID() : std::string());
}

}  // namespace game
