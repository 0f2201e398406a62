#include "game/map/animal_records_rebase.h"

#include "engine/core/game_object.h"
#include "game/core/game_data_manager.h"
#include "game/map/simple_animal.h"

namespace game {
namespace {
engine::Vector3 rebase(engine::Vector3 p, const mapkit::MapProjection& from, const mapkit::MapProjection& to) {
    return to.ToScene(from.ToGeo(p), p.y);
}
}  // namespace

void RebaseAnimalRecords(const mapkit::MapProjection& from, const mapkit::MapProjection& to) {
    if (auto* data = engine::FindObjectOfType<GameDataManager>())
        for (auto& [key, record] : data->pokemon) record.position = rebase(record.position, from, to);
    // Tile animals go with their tiles and come back from the records; the others stay.
    for (auto* animal : engine::FindObjectsOfType<SimpleAnimal>()) {
        animal->position = rebase(animal->position, from, to);
        animal->transform()->setPosition(rebase(animal->transform()->position(), from, to));
    }
}

}  // namespace game
