#pragma once
// What the tile builder hands the main thread: plain vertex lists per drawn layer, in scene
// units relative to the tile's centre (the tile object's pivot), plus the tile's points of
// interest and counts for the map dump. No scene objects: built on a worker thread.
#include "engine/math/types.h"
#include "kits/mapkit/features/map_features.h"

#include <array>
#include <cstdint>
#include <string>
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

enum class LabelKind : uint8_t { Street, Place };

// A straight run of a street: its middle, direction and length (scene units, about the tile).
struct StreetRun {
    engine::Vector3 anchor{0, 0, 0};
    engine::Vector3 direction{1, 0, 0};
    float length = 0;
};

// A name to write on the map, built with the tile so that a frame only places and draws it.
struct MapLabel {
    std::string text;
    LabelKind kind = LabelKind::Street;
    // On the ground, in scene units about the tile's centre: a street's label sits at the middle
    // of the street's longest fairly straight run in the tile, a place's at its point.
    engine::Vector3 anchor{0, 0, 0};
    // Streets: unit vector along the run, on the ground; either way round (the frame turns the
    // text so it never reads upside down). Places: zero.
    engine::Vector3 direction{0, 0, 0};
    float length = 0;  // streets: the run's length in scene units (the text must fit on it)
    int priority = 0;  // placed first when higher: supply points, squares and parks, then roads by class
    // Screen pixels per scene unit below which the label is left out (minor ways zoomed out).
    float minPixelsPerUnit = 0;
    // Streets: the next longest runs (other ways of the name), tried where the first does not show.
    std::vector<StreetRun> otherRuns;
};

// A building's footprint and box (scene units about the tile's centre, x and z): street names
// behind it, as the camera sees them, are not written on its walls.
struct BuildingBox {
    float x0, z0, x1, z1;
    float top;
    std::vector<engine::Vector2> outline;  // the outer ring (x, z)
};

struct TileFeatureCounts {
    int roads = 0, waterways = 0, areas = 0, buildings = 0, pois = 0, labels = 0;
    // Polygons that stayed untriangulable even after repair (real extracts hold a few).
    int skippedPolygons = 0;
    // Polygons that were invalid and were repaired before triangulating.
    int repairedPolygons = 0;
};

struct TileMeshes {
    TileId tile;
    std::array<MeshData, kTileLayerCount> layers;
    std::vector<PointOfInterest> pois;  // those standing inside the tile
    std::vector<MapLabel> labels;       // each text at most once per tile
    std::vector<BuildingBox> occluders;
    TileFeatureCounts counts;
    MeshData& layer(TileLayer l) { return layers[static_cast<size_t>(l)]; }
    const MeshData& layer(TileLayer l) const { return layers[static_cast<size_t>(l)]; }
};

}  // namespace mapkit
