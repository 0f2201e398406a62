#pragma once
// What the map kit's tests build tiles from: a tile in central Vaduz with its metre scale,
// points and squares placed from that tile's centre, and the shipped extract opened into a
// test's own index folder.
#include "kits/mapkit/features/geo.h"
#include "kits/mapkit/features/map_features.h"
#include "kits/mapkit/map_source.h"

#include <filesystem>

namespace testing_support {

inline const mapkit::TileId kVaduzTile = mapkit::TileId::Containing({47.1410, 9.5209});
// Scene metres per Web Mercator metre at Vaduz's latitude.
constexpr double kVaduzScale = 0.68;

// `dx`, `dy` Web Mercator metres from the centre of kVaduzTile.
inline mapkit::MercatorPoint AtTileCentre(double dx, double dy) {
    mapkit::MercatorPoint c = mapkit::ToMercator(kVaduzTile.center());
    return {c.x + dx, c.y + dy};
}

// A closed square ring of half-side `half` about (cx, cy) from the tile's centre.
inline mapkit::Ring SquareAt(double cx, double cy, double half) {
    return {AtTileCentre(cx - half, cy - half), AtTileCentre(cx + half, cy - half), AtTileCentre(cx + half, cy + half),
            AtTileCentre(cx - half, cy + half), AtTileCentre(cx - half, cy - half)};
}

inline engine::Result<std::shared_ptr<mapkit::MapSource>> OpenShippedExtract(const std::filesystem::path& indexDir) {
    mapkit::ExtractOptions options;
    options.indexDir = indexDir;
    return mapkit::OpenOsmExtract(mapkit::ShippedExtractPath(), options);
}

}  // namespace testing_support
