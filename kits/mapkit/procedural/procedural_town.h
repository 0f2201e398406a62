#pragma once
// The procedural town: streets on a world-wide grid (three lines per tile side, each nudged by a
// hash of its own index, so a street continues across every tile edge and around the date
// line), and each block between four streets filled from a hash of the block's indices alone:
// buildings on lots, a park with a pond, or a small lake. A tile lists every block and street
// segment touching it, so neighbouring tiles hand the builder the same features.
#include <cstdint>

#include "kits/mapkit/features/map_features.h"

namespace mapkit::procedural {

// Street lines per axis around the world.
constexpr int64_t kLinesPerAxis = int64_t{3} << kTileZoom;

TileFeatures TownTile(TileId tile);

}  // namespace mapkit::procedural
