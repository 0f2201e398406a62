// The avatar's spawner: one wild animal at a time near the avatar, on a slowing schedule.
#include "engine/random/random.h"
#include "engine/resources/resources.h"
#include "engine/time/time.h"
#include "game/core/game_data_manager.h"
#include "game/map/move_avatar_simple.h"
#include "game/map/simple_animal.h"
#include "game/map/touch_range.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

namespace game {

namespace {
// In scene units. It both blocks a new spawn and decides when the last animal has been left
// behind.
constexpr float kNearDistance = 100;
// Applied to x and z separately, so a new animal appears at most about 28 units away, well inside
// kNearDistance.
constexpr float kSpawnSpread = 20;
}  // namespace

// Each spawn raises the number of calls needed for the next: 1, then 3, then 5. If every due check
// spawns, that is on calls 1, 4 and 9. A due check that finds an animal nearby leaves the count as
// it is, so the next call checks again.
void MoveAvatarSimple::InvokeSet() {
    ++AddAnimalNumber;
    if (AddAnimalNumber >= 2 * SpawnNumber - 1) MeAndPokemonDistance();
}

void MoveAvatarSimple::MeAndPokemonDistance() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data || !map) return;
    const engine::Vector3 P = transform()->position();

    // Only records still marked POKEMON count; those set to NONE no longer hold back a spawn.
    for (const auto& [key, record] : data->pokemon) {
        if (record.markerType == MarkerType::POKEMON && glm::distance(record.position, P) < kNearDistance) {
            haspokemon = true;
            break;
        }
    }
    if (!haspokemon && PokemonPrefab &&
        glm::distance(PokemonPrefab->transform()->position(), P) < kNearDistance) {
        haspokemon = false;
        return;
    }
    if (PokemonPrefab && glm::distance(PokemonPrefab->transform()->position(), P) > kNearDistance) {
        // Goes through the animal's own component, so it has to come before the object is
        // destroyed.
        if (auto* animal = PokemonPrefab->GetComponent<SimpleAnimal>()) animal->MarkRecordNone();
        engine::Destroy(PokemonPrefab.get());
        PokemonPrefab = nullptr;
    }
    if (!haspokemon) {
        AddAnimalNumber = 0;
        ++SpawnNumber;
        // x first, then z: the order of the draws is part of what a seed reproduces.
        const float dx = engine::Random::Range(-kSpawnSpread, kSpawnSpread);
        const float dz = engine::Random::Range(-kSpawnSpread, kSpawnSpread);
        tempPos = {P.x + dx, P.y, P.z + dz};
        if (engine::GameObject* animal = createAnimals(map->Animals, tempPos))
            animal->transform()->SetParent(map->transform(), true);
    }
    // The flag is a member but serves one check only; left set, it would block the spawns after
    // it.
    haspokemon = false;
}

// The random index picks the template and also becomes the id in the record and on the animal. One
// info object is shared by the animal, its record and its TouchRange. Returns null when there are
// no templates, no data manager or no copy.
engine::GameObject* MoveAvatarSimple::createAnimals(const std::vector<std::string>& Animals, engine::Vector3 pos) {
    GameDataManager* data = GameDataManager::Instance();
    if (Animals.empty() || !data) return nullptr;
    const int i = engine::Random::Range(0, static_cast<int>(Animals.size()));
    rangeid = i;
    auto info = std::make_shared<PokemonInfo>(i, data->getUser().User_level);

    engine::GameObject* copy = engine::Instantiate(engine::Resources::Load(Animals[i]), pos);
    PokemonPrefab = copy;
    if (!copy) return nullptr;

    // Keyed by whole seconds of play time; the checks come at least a minute apart.
    const std::string key = fmt::to_string(static_cast<long long>(engine::Time::timeAsDouble()));
    auto* animal = copy->AddComponent<SimpleAnimal>();
    animal->pokemonInfo = info;
    animal->nameSet = gameObject()->name;
    animal->pokemon_id = i;
    animal->position = pos;
    animal->Bind(data, key, true);
    // This is the record the next distance check reads; an entry already under the same key would
    // be replaced.
    data->pokemon[key] = SimpleAnimalDate{i, gameObject()->name, MarkerType::POKEMON, pos, info};

    if (auto* range = copy->GetComponent<TouchRange>()) range->pokemonInfo = info;
    return copy;
}

}  // namespace game
