#pragma once
// The street map of the map scene: the tile ring with the supply-point marker, fed by the map
// source the configuration selects.
#include "kits/mapkit/location_manager.h"
#include "kits/mapkit/map_tiles.h"

#include <memory>

namespace game {
// The feed of the configured map source.
std::shared_ptr<mapkit::TileFeed> MapFeed();
// Adds the "Map" object with its tile ring to the scene being built.
mapkit::MapTiles* AddMapTiles();
// The ring centres on the location manager's avatar and takes its origin from origin-set.
void FollowLocation(mapkit::MapTiles* tiles, mapkit::LocationManager* location);
}  // namespace game
