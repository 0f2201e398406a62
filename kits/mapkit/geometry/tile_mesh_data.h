#pragma once
// What the tile builder hands the main thread: plain vertex lists per drawn layer, in scene
// units relative to the tile's centre (the tile object's pivot), plus the tile's points of
// interest and counts for the map dump. No scene objects: built on a worker thread.
#include "engine/math/types.h"
#include "kits/mapkit/map_features.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mapkit {

// One merged mesh per material of a tile.
enum class TileLayer : uint8_t { Ground, Roads, Water, Buildings };
inline constexpr int kTileLayerCount = 4;
const char* TileLayerName(TileLayer layer);

struct MeshData {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Color> colors;
    std::vector<uint32_t> triangles;
    bool empty() const { return triangles.empty(); }
};

struct TileFeatureCounts {
    int roads = 0, waterways = 0, areas = 0, buildings = 0, pois = 0;
    // Polygons that stayed untriangulable even after repair (real extracts hold a few).
    int skippedPolygons = 0;
    // Polygons that were invalid and were repaired before triangulating.
    int repairedPolygons = 0;
};

struct TileMeshes {
    TileId tile;
    std::array<MeshData, kTileLayerCount> layers;
    std::vector<PointOfInterest> pois;  // those standing inside the tile
    TileFeatureCounts counts;
    MeshData& layer(TileLayer l) { return layers[static_cast<size_t>(l)]; }
    const MeshData& layer(TileLayer l) const { return layers[static_cast<size_t>(l)]; }
};

}  // namespace mapkit
