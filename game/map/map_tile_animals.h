#pragma once
// A street-map tile's own wild animal. The first time a tile is seen in a run it decides once
// whether it gets one (80 in 100); the decision and the animal are remembered in the run's
// `pokemon` under the tile's name, so the same animal stands at the same place every time the
// tile is built again, until it is tapped.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "game/core/game_data_manager.h"

#include <string>
#include <vector>

namespace game {

class MapTileAnimals : public engine::Component {
public:
    static constexpr int kChanceInHundred = 80;
    // The tile at the map's origin sets its animal aside from the avatar's starting point.
    static constexpr float kOriginShift = 10;

    int pokemonid = 0;
    engine::Ref<engine::GameObject> PokemonPrefab;
    std::vector<std::string> animals;  // index i is template i

    // The tile step: `centre` is the scene position of the tile's centre.
    void Step(const std::vector<std::string>& templates, engine::Vector3 centre);
    // A fresh animal of a random template at `pos`, recorded under the tile's name.
    engine::GameObject* createAnimals(const std::vector<std::string>& Animals, engine::Vector3 pos);
    // The remembered animal again, nothing drawn; none for a NONE record.
    engine::GameObject* createAnimals(const SimpleAnimalDate& record);

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::GameObject* place(const std::string& templ, const SimpleAnimalDate& record);
};

}  // namespace game
