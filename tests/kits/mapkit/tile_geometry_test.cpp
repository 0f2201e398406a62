// Tile meshes from features: clipping, ribbons, holes, repairs and extrusion.
#include "kits/mapkit/geometry/tile_geometry.h"
#include "support/map_shapes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

using namespace mapkit;

namespace {
const TileId& kTile = testing_support::kVaduzTile;
constexpr double kScale = testing_support::kVaduzScale;
constexpr auto at = testing_support::AtTileCentre;
constexpr auto square = testing_support::SquareAt;
TileFeatures features() {
    TileFeatures f;
    f.tile = kTile;
    return f;
}
// Area of the triangles in x-z, scene units².
double area(const MeshData& m, float minY = -1e9f) {
    double a = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        auto p = m.vertices[m.triangles[i]], q = m.vertices[m.triangles[i + 1]], r = m.vertices[m.triangles[i + 2]];
        if (p.y < minY) continue;
        a += std::abs((q.x - p.x) * (r.z - p.z) - (r.x - p.x) * (q.z - p.z)) / 2;
    }
    return a;
}
// Every triangle faces along its normal: the engine's front faces are clockwise from outside.
void expectFacing(const MeshData& m) {
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        auto p = m.vertices[m.triangles[i]], q = m.vertices[m.triangles[i + 1]], r = m.vertices[m.triangles[i + 2]];
        ASSERT_GE(glm::dot(glm::cross(q - p, r - p), m.normals[m.triangles[i]]), 0) << "triangle " << i / 3;
    }
}
}  // namespace

TEST(TileGeometry, AreasAreClippedToTheTile) {
    TileFeatures f = features();
    const double size = kTile.mercatorSize();
    f.areas.push_back({AreaKind::Park, {square(size / 2, 0, size / 2), {}}, 0});  // half of it east of the tile
    TileGeometryBuilder b;
    TileMeshes m = b.Build(f, kScale);
    const MeshData& g = m.layer(TileLayer::Ground);
    const float half = static_cast<float>(size / 2 * kScale) + 1e-3f;
    for (auto v : g.vertices) {
        EXPECT_LE(std::abs(v.x), half);
        EXPECT_LE(std::abs(v.z), half);
    }
    // The land square plus the park's western half, which lies above it.
    const double tileArea = size * size * kScale * kScale;
    EXPECT_NEAR(area(g, 0.03f), tileArea / 2, tileArea * 1e-6);
    EXPECT_EQ(m.counts.areas, 1);
    expectFacing(g);

    // Wholly outside: nothing, and not counted.
    f.areas = {{AreaKind::Park, {square(size * 2, 0, 10), {}}, 0}};
    EXPECT_EQ(b.Build(f, kScale).counts.areas, 0);
}

TEST(TileGeometry, RoadRibbonsHaveTheirClassWidth) {
    const double size = kTile.mercatorSize();
    for (RoadClass c : {RoadClass::Footway, RoadClass::Residential, RoadClass::Primary}) {
        TileFeatures f = features();
        // West to east, well past both edges: the ribbon is cut at the tile.
        f.roads.push_back({c, {at(-size, 0), at(size, 0)}, "", 0, false});
        TileMeshes m = TileGeometryBuilder().Build(f, kScale);
        const MeshData& r = m.layer(TileLayer::Roads);
        ASSERT_FALSE(r.empty());
        float minZ = 1e9f, maxZ = -1e9f, maxX = 0;
        for (auto v : r.vertices) {
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
            maxX = std::max(maxX, std::abs(v.x));
        }
        const float width = StyleOf(c).width;
        EXPECT_NEAR(maxZ - minZ, width, 1e-3f) << static_cast<int>(c);
        EXPECT_NEAR(maxX, size / 2 * kScale, 1e-3);
        EXPECT_NEAR(area(r), width * size * kScale, width * size * kScale * 1e-4);
        expectFacing(r);
    }
}

TEST(TileGeometry, HolesStayEmpty) {
    TileFeatures f = features();
    Polygon p{square(0, 0, 50), {square(0, 0, 20)}};
    f.areas.push_back({AreaKind::Forest, p, 0});
    TileMeshes m = TileGeometryBuilder().Build(f, 1.0);
    const MeshData& g = m.layer(TileLayer::Ground);
    int inArea = 0;
    for (size_t i = 0; i < g.triangles.size(); i += 3) {
        auto p0 = g.vertices[g.triangles[i]], p1 = g.vertices[g.triangles[i + 1]], p2 = g.vertices[g.triangles[i + 2]];
        if (p0.y < 0.03f) continue;  // the land under it
        ++inArea;
        float cx = (p0.x + p1.x + p2.x) / 3, cz = (p0.z + p1.z + p2.z) / 3;
        EXPECT_FALSE(std::abs(cx) < 20 && std::abs(cz) < 20) << "triangle in the hole at " << cx << "," << cz;
    }
    EXPECT_GT(inArea, 0);
    EXPECT_NEAR(area(g, 0.03f), 100.0 * 100 - 40 * 40, 1e-3);
}

TEST(TileGeometry, InvalidPolygonsAreRepairedOrCounted) {
    TileFeatures f = features();
    // A bow-tie: its edges cross in the middle.
    f.areas.push_back({AreaKind::Grass, {{at(-30, -30), at(30, 30), at(30, -30), at(-30, 30), at(-30, -30)}, {}}, 0});
    // A hole crossing its outer ring.
    f.buildings.push_back({{square(60, 60, 10), {square(70, 60, 5)}}, 12, 0});
    // Folded onto a line: nothing with an area can come of it.
    f.areas.push_back({AreaKind::Park, {{at(-80, -80), at(-60, -80), at(-40, -80), at(-80, -80)}, {}}, 0});
    TileMeshes m = TileGeometryBuilder().Build(f, 1.0);
    EXPECT_EQ(m.counts.areas, 1);
    EXPECT_EQ(m.counts.buildings, 1);
    EXPECT_EQ(m.counts.repairedPolygons, 3);
    EXPECT_EQ(m.counts.skippedPolygons, 1);
    // Both wings of the bow-tie: two triangles of 30 × 60 / 2.
    EXPECT_NEAR(area(m.layer(TileLayer::Ground), 0.03f), 2 * 900.0, 1e-3);
}

TEST(TileGeometry, BuildingsAreExtrudedWithoutWallsOnTileEdges) {
    TileFeatures f = features();
    f.buildings.push_back({{square(0, 0, 10), {}}, 15, 3});
    TileMeshes m = TileGeometryBuilder().Build(f, 1.0);
    const MeshData& b = m.layer(TileLayer::Buildings);
    int roof = 0, walls = 0;
    for (size_t i = 0; i < b.triangles.size(); i += 3) {
        auto n = b.normals[b.triangles[i]];
        (n.y > 0.99f ? roof : walls)++;
        for (int k = 0; k < 3; ++k) {
            float y = b.vertices[b.triangles[i + k]].y;
            EXPECT_TRUE(y == 3 || y == 15) << y;
        }
    }
    EXPECT_EQ(roof, 2);
    EXPECT_EQ(walls, 8);
    expectFacing(b);
    // Walls face out: each wall's normal points away from the centre.
    for (size_t i = 0; i < b.triangles.size(); i += 3) {
        auto n = b.normals[b.triangles[i]];
        if (n.y > 0.99f) continue;
        auto v = b.vertices[b.triangles[i]];
        EXPECT_GT(n.x * v.x + n.z * v.z, 0);
    }

    // Across the east edge: the tile holds the western half and no wall along the cut.
    const double size = kTile.mercatorSize();
    f.buildings = {{{square(size / 2, 0, 10), {}}, 15, 0}};
    m = TileGeometryBuilder().Build(f, 1.0);
    walls = 0;
    for (size_t i = 0; i < m.layer(TileLayer::Buildings).triangles.size(); i += 3)
        if (m.layer(TileLayer::Buildings).normals[m.layer(TileLayer::Buildings).triangles[i]].y < 0.5f) ++walls;
    EXPECT_EQ(walls, 6);  // north, south and west
}

TEST(TileGeometry, PointsOfInterestBelongToOneTile) {
    TileFeatures f = features();
    const double half = kTile.mercatorSize() / 2;
    f.pois = {{"n1", "Inside", "amenity=cafe", at(1, 1)},
              {"n2", "By the west edge", "amenity=cafe", at(-half + 0.01, 0)},
              {"n3", "Past the east edge", "amenity=cafe", at(half + 0.01, 0)},
              {"n4", "Past the north edge", "amenity=cafe", at(0, half + 0.01)}};
    TileMeshes m = TileGeometryBuilder().Build(f, 1.0);
    ASSERT_EQ(m.pois.size(), 2u);
    EXPECT_EQ(m.pois[0].key, "n1");
    EXPECT_EQ(m.pois[1].key, "n2");
}
