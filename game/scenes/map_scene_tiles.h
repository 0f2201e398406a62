#pragma once
// The street map of the map scene: the tile ring with the supply-point marker, fed by the map
// source the configuration selects.
#include "kits/mapkit/map_tiles.h"

#include <memory>

namespace game {
// The feed of the configured map source.
std::shared_ptr<mapkit::TileFeed> MapFeed();
// Adds the "Map" object with its tile ring to the scene being built.
mapkit::MapTiles* AddMapTiles();
}  // namespace game
