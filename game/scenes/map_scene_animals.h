#pragma once
// The wild animals of the map scene: the templates on the tile ring and each tile's own animal.
#include "kits/mapkit/map_tiles.h"

namespace game {
// Registers the animal templates (once), hands them to the ring as its `Animals` and gives every
// tile its animal as the tile is prepared. The avatar's spawner reads the same `Animals` through
// its `map`.
void AddMapAnimals(mapkit::MapTiles* tiles);
}  // namespace game
