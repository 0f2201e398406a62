/*
 * Shares the animal templates with the tile ring and hooks its tile callback, so that an animal
 * component is added and stepped for each prepared tile.
 */
#include "game/scenes/map_scene_animals.h"

#include "engine/core/game_object.h"
#include "game/map/map_animal_templates.h"
#include "game/map/map_tile_animals.h"

namespace game {

void AddMapAnimals(mapkit::MapTiles* tiles) {
    RegisterMapAnimalTemplates();
    tiles->Animals = MapAnimalTemplates();
    // The callback checks this reference, since the ring may be gone by then.
    engine::Ref<mapkit::MapTiles> ring = tiles;
    tiles->onTilePrepared.push_back([ring](engine::GameObject* tile, mapkit::TileId id) {
        if (!ring) return;
        const engine::Vector3 centre =
            ring->transform()->TransformPoint(ring->projection().MercatorToScene(mapkit::ToMercator(id.center())));
        tile->AddComponent<MapTileAnimals>()->Step(ring->Animals, centre);
    });
}

}  // namespace game
