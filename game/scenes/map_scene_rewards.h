#pragma once
// The reward boxes of the map scene: a share of the tiles holds one as the tile is prepared.
#include "kits/mapkit/map_tiles.h"

namespace game {
void AddRewardBoxes(mapkit::MapTiles* tiles);
}  // namespace game
