#include "game/scenes/map_scene_tiles.h"

#include "engine/core/game_object.h"

namespace game {

std::shared_ptr<mapkit::TileFeed> MapFeed() {
    // Until the map sources land: bare ground tiles.
    return mapkit::MakeTileFeed("none", false, nullptr);
}

mapkit::MapTiles* AddMapTiles() {
    auto* map = engine::GameObject::Create("Map");
    auto* tiles = map->AddComponent<mapkit::MapTiles>();
    tiles->poiTemplate = "Props/SupplyPoint";
    tiles->SetFeed(MapFeed());
    return tiles;
}

}  // namespace game
