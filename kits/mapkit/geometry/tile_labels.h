#pragma once
// The names a tile writes on the map: every place standing in it (the supply points), named
// squares, parks and other named areas whose inner point lies in it, and each named street along
// its longest fairly straight run inside the tile. Each text once per tile; built on the tile
// worker with the meshes.
#include "kits/mapkit/geometry/tile_mesh_data.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace mapkit {

// A street turning less than this (degrees) from where its run started is still one run.
inline constexpr double kMaxRunBend = 28;
// Runs shorter than this (metres on the ground) carry no name.
inline constexpr double kMinRunLength = 20;
// Runs kept a street (its longest first, then those of its other ways), for the frame to choose.
inline constexpr size_t kRunsPerStreet = 3;

struct LabelInputs {
    const TileFeatures* features = nullptr;
    const std::vector<PointOfInterest>* pois = nullptr;  // the places standing in the tile
    double scale = 1;           // scene units per Web Mercator metre
    double centreX = 0, centreY = 0;  // the tile's centre, Web Mercator metres
    double halfSize = 0;        // half the tile's side, Web Mercator metres
    // A point inside the area (about the tile's centre, Web Mercator metres), or nothing.
    std::function<std::optional<MercatorPoint>(const Polygon&)> innerPoint;
};

std::vector<MapLabel> BuildTileLabels(const LabelInputs& in);

// Label priorities, highest placed first.
int StreetPriority(RoadClass roadClass);
int AreaPriority(AreaKind kind);
inline constexpr int kSupplyPointPriority = 100;

}  // namespace mapkit
