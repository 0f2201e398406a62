/*
 * Gives a tile its animal from the run's records, keyed by the name of the tile's object. Step
 * draws for an unknown name and rebuilds a known one from its record. Both ways end in place,
 * which instantiates the template and hands the record's data to the new object. A record holds
 * only a template index, so Step stores the template list before it rebuilds anything.
 */
#include "game/map/map_tile_animals.h"

#include "engine/core/fields.h"
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "game/map/simple_animal.h"
#include "game/map/touch_range.h"

namespace game {

void MapTileAnimals::Step(const std::vector<std::string>& templates, engine::Vector3 centre) {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    animals = templates;
    const std::string& key = gameObject()->name;
    auto it = data->pokemon.find(key);
    engine::GameObject* animal = nullptr;
    if (it == data->pokemon.end()) {
        // The upper bound is exclusive, as the index draw in createAnimals also needs, so 0 to 79
        // pass. A miss is recorded as NONE, which keeps the tile from drawing again.
        if (engine::Random::Range(0, 100) < kChanceInHundred)
            animal = createAnimals(animals, centre);
        else
            data->pokemon[key] = SimpleAnimalDate{0, "", MarkerType::NONE, {0, 0, 0}, nullptr};
    } else {
        animal = createAnimals(it->second);
    }
    if (animal) animal->transform()->SetParent(transform(), true);
}

engine::GameObject* MapTileAnimals::createAnimals(const std::vector<std::string>& Animals, engine::Vector3 pos) {
    GameDataManager* data = GameDataManager::Instance();
    // With an empty template list nothing is recorded, so the tile draws again at its next Step.
    if (Animals.empty() || !data) return nullptr;
    pokemonid = engine::Random::Range(0, static_cast<int>(Animals.size()));
    auto info = std::make_shared<PokemonInfo>(pokemonid, data->getUser().User_level);
    // The shift happens before the record is written, so a rebuilt animal is not shifted twice: a
    // centre of {0, 0, 0} is stored as {10, 0, 10}.
    if (transform()->position() == engine::Vector3(0, 0, 0)) {
        pos.x += kOriginShift;
        pos.z += kOriginShift;
    }
    const std::string& tileName = gameObject()->name;
    // Recorded before the object is made, so the decision stands even if the template yields no
    // object.
    data->pokemon[tileName] = SimpleAnimalDate{pokemonid, tileName, MarkerType::POKEMON, pos, info};
    return place(Animals[pokemonid], data->pokemon[tileName]);
}

engine::GameObject* MapTileAnimals::createAnimals(const SimpleAnimalDate& record) {
    if (record.markerType == MarkerType::NONE) return nullptr;
    // Only a template list changed within a run leaves a record out of range.
    if (record.pokemon_id < 0 || record.pokemon_id >= static_cast<int>(animals.size())) return nullptr;
    return place(animals[record.pokemon_id], record);
}

engine::GameObject* MapTileAnimals::place(const std::string& templ, const SimpleAnimalDate& record) {
    engine::GameObject* copy = engine::Instantiate(engine::Resources::Load(templ), record.position);
    PokemonPrefab = copy;
    if (!copy) return nullptr;
    auto* animal = copy->AddComponent<SimpleAnimal>();
    animal->nameSet = record.nameSet;
    animal->pokemonInfo = record.pokemonInfo;
    animal->pokemon_id = record.pokemon_id;
    animal->position = record.position;
    // The record outlives the object: the animal comes back when the tile is built again.
    animal->Bind(GameDataManager::Instance(), gameObject()->name, false);
    if (auto* range = copy->GetComponent<TouchRange>()) range->pokemonInfo = record.pokemonInfo;
    return copy;
}

void MapTileAnimals::VisitFields(engine::FieldVisitor& v) const {
    v.Field("pokemonid", pokemonid);
    v.Show("PokemonPrefab", PokemonPrefab ? PokemonPrefab->name : std::string());
}

}  // namespace game
