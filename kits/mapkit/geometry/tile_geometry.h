#pragma once
// Builds a tile's meshes from its features with GEOS: every feature clipped to the tile, road
// and waterway lines buffered into ribbons, areas and footprints (with holes) triangulated by
// constrained Delaunay triangulation, buildings extruded into walls and a roof. Invalid polygons
// (bow-ties, crossing holes: common in real extracts) are repaired first; what stays
// untriangulable is counted. One builder per thread: it owns a re-entrant GEOS context.
#include "kits/mapkit/geometry/tile_mesh_data.h"

#include <geos_c.h>

namespace mapkit {

struct RoadStyle {
    float width;  // metres on the ground
    engine::Color color;
    float lift;   // metres above the ground, so wider roads cover narrower ones at crossings
};
RoadStyle StyleOf(RoadClass roadClass);
engine::Color AreaColor(AreaKind kind);
struct BuildingColors {
    engine::Color wall, roof;
};
// Walls and roof by the building's use and tagged roof colour, varied a little between
// neighbours (the same every run).
BuildingColors BuildingColorsOf(const Building& building);
// Default height of a building without one: two storeys.
inline constexpr float kDefaultBuildingHeight = 7;

class TileGeometryBuilder {
public:
    TileGeometryBuilder();
    ~TileGeometryBuilder();
    TileGeometryBuilder(const TileGeometryBuilder&) = delete;
    TileGeometryBuilder& operator=(const TileGeometryBuilder&) = delete;

    // `scale`: scene units per Web Mercator metre (MapProjection::scale()).
    TileMeshes Build(const TileFeatures& features, double scale);

    GEOSContextHandle_t context() const { return ctx_; }

private:
    struct Impl;
    GEOSContextHandle_t ctx_;
    GEOSBufferParams* bufferParams_;
};

}  // namespace mapkit
