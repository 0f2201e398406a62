/*
 * Checks the generated town: the same tile gives the same features, streets continue over tile
 * edges and the date line, and every sampled coordinate gives a usable tile. Tiles are generated
 * independently, so neighbours can only agree if both derive a shared street in the same way. The
 * tests therefore generate tiles separately and compare the results, either feature by feature or
 * as sets of street segments rounded to centimetres. The last test goes through the map source,
 * which also has to refuse places and tiles outside the world.
 */
#include "kits/mapkit/procedural/procedural_town.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "kits/mapkit/map_source.h"

namespace mapkit {
namespace {

using Segment = std::tuple<int, long, long, long, long>;  // class, endpoints in centimetres

// Only the first and last points of a road count, so each line needs at least one point. Rounding
// to centimetres hides tiny floating-point differences between tiles, and identical segments
// collapse into one.
std::set<Segment> Segments(const TileFeatures& f) {
    std::set<Segment> out;
    for (const Road& r : f.roads) {
        auto cm = [](double v) { return std::lround(v * 100); };
        out.emplace(static_cast<int>(r.roadClass), cm(r.line.front().x), cm(r.line.front().y), cm(r.line.back().x),
                    cm(r.line.back().y));
    }
    return out;
}

// Roads and areas are compared by number alone, buildings by height and outer ring, places by key
// and name. Coordinates must match exactly, since both sides come from the same calculation.
bool SameFeatures(const TileFeatures& a, const TileFeatures& b) {
    if (a.roads.size() != b.roads.size() || a.buildings.size() != b.buildings.size() ||
        a.areas.size() != b.areas.size() || a.pois.size() != b.pois.size())
        return false;
    for (size_t i = 0; i < a.buildings.size(); ++i) {
        const auto& pa = a.buildings[i].footprint.outer;
        const auto& pb = b.buildings[i].footprint.outer;
        if (pa.size() != pb.size() || a.buildings[i].height != b.buildings[i].height) return false;
        for (size_t k = 0; k < pa.size(); ++k)
            if (pa[k].x != pb[k].x || pa[k].y != pb[k].y) return false;
    }
    for (size_t i = 0; i < a.pois.size(); ++i)
        if (a.pois[i].key != b.pois[i].key || a.pois[i].name != b.pois[i].name) return false;
    return true;
}

TEST(ProceduralTown, SameTileGivesTheSameTownWithStreetsBlocksAndPlaces) {
    const TileId tile = TileId::Containing({51.5007, -0.1246});
    const TileFeatures a = procedural::TownTile(tile), b = procedural::TownTile(tile);
    EXPECT_TRUE(SameFeatures(a, b));
    EXPECT_EQ(a.tile, tile);
    EXPECT_GE(a.roads.size(), 8u);
    EXPECT_FALSE(a.buildings.empty());
    EXPECT_FALSE(a.areas.empty());
    for (const Building& bld : a.buildings) {
        EXPECT_GE(bld.height, 3.0f);
        // Three corners plus the repeated first point make the smallest closed ring, hence 4.
        // ASSERT stops the test before front() and back() can touch an empty ring.
        ASSERT_GE(bld.footprint.outer.size(), 4u);
        EXPECT_EQ(bld.footprint.outer.front().x, bld.footprint.outer.back().x);  // closed ring
    }
    // Over a few tiles: named places with unique keys, water and parks, and a courtyard block.
    std::set<std::string> keys;
    // These gather over all 36 tiles, because a single tile need not have water, a park or a
    // courtyard.
    bool water = false, park = false, hole = false;
    for (int dx = 0; dx < 6; ++dx)
        for (int dy = 0; dy < 6; ++dy) {
            TileFeatures f = procedural::TownTile({kTileZoom, tile.x + dx, tile.y + dy});
            EXPECT_LE(f.pois.size(), kMaxPoisPerTile);
            for (const auto& p : f.pois) {
                EXPECT_FALSE(p.name.empty());
                EXPECT_NE(p.category.find('='), std::string::npos);
                // The set is shared by all the tiles, so a key must be unique across tiles and not
                // just within its own.
                EXPECT_TRUE(keys.insert(p.key).second) << "duplicate key " << p.key;
            }
            for (const auto& ar : f.areas) {
                water |= ar.kind == AreaKind::Water;
                park |= ar.kind == AreaKind::Park;
            }
            for (const auto& bld : f.buildings) hole |= !bld.footprint.holes.empty();
        }
    EXPECT_GT(keys.size(), 10u);
    EXPECT_TRUE(water);
    EXPECT_TRUE(park);
    EXPECT_TRUE(hole);
}

// A street segment crossing a tile edge is listed, identical, by both tiles.
void ExpectJoined(TileId a, TileId b, bool eastWest, double edge) {
    const auto sa = Segments(procedural::TownTile(a)), sb = Segments(procedural::TownTile(b));
    int crossing = 0;
    for (const Segment& s : sa) {
        // Entries 1 and 3 of a segment are its x values, 2 and 4 its y values. Dividing by 100
        // turns centimetres back into the metres of the edge.
        const double lo = (eastWest ? std::min(std::get<1>(s), std::get<3>(s)) : std::min(std::get<2>(s), std::get<4>(s))) / 100.0;
        const double hi = (eastWest ? std::max(std::get<1>(s), std::get<3>(s)) : std::max(std::get<2>(s), std::get<4>(s))) / 100.0;
        // A street must reach more than a metre past the edge on both sides. With the edge at
        // 1000, one from 990 to 1010 counts and one from 999.5 to 1010 does not.
        if (lo < edge - 1 && hi > edge + 1) {
            ++crossing;
            EXPECT_TRUE(sb.count(s)) << "a street crossing the edge stops at it";
        }
    }
    // Without this the loop would also pass when no street crossed at all.
    EXPECT_GE(crossing, 2);
}

TEST(ProceduralTown, StreetsJoinAcrossTileEdgesAndTheDateLine) {
    const TileId t = TileId::Containing({-33.86, 151.21});
    // Half the width of the world, as map coordinates start at its centre. Columns count eastward
    // from -half and rows southward from +half: with 4 tiles of size 10, half is 20, and tile 1,1
    // has both its east and south edges at 0.
    const double size = t.mercatorSize(), half = size * (1 << kTileZoom) / 2;
    ExpectJoined(t, {kTileZoom, t.x + 1, t.y}, true, -half + (t.x + 1) * size);
    ExpectJoined(t, {kTileZoom, t.x, t.y + 1}, false, half - (t.y + 1) * size);
    // Around the date line the grid repeats: the last tile's streets continue into the first.
    const int32_t last = (1 << kTileZoom) - 1;
    const auto east = procedural::TownTile({kTileZoom, last, 50000});
    const auto west = procedural::TownTile({kTileZoom, 0, 50000});
    // The x values of the two tiles lie a whole world apart, so only the y values of the level
    // streets are compared.
    std::set<long> eastRows, westRows;
    for (const auto& r : east.roads)
        if (r.line.front().y == r.line.back().y && r.roadClass != RoadClass::Footway) eastRows.insert(std::lround(r.line[0].y * 100));
    for (const auto& r : west.roads)
        if (r.line.front().y == r.line.back().y && r.roadClass != RoadClass::Footway) westRows.insert(std::lround(r.line[0].y * 100));
    EXPECT_EQ(eastRows, westRows);
}

TEST(ProceduralTown, AnyCoordinateOnEarthGivesATown) {
    auto source = MakeProceduralSource();
    EXPECT_EQ(source->name(), "procedural");
    // The poles lie beyond the square Mercator map, which ends near 85.05 degrees, and 180 and
    // -180 are the same meridian. All of them must still find a tile on the grid.
    for (GeoCoordinate c : {GeoCoordinate{90, 0}, {-90, 180}, {0, 180}, {0, -180}, {85.05, 179.99}, {-85.05, -179.99}, {0, 0}}) {
        EXPECT_TRUE(source->Covers(c));
        auto f = source->LoadTile(TileId::Containing(c));
        ASSERT_TRUE(f.ok()) << f.message();
        EXPECT_FALSE(f->roads.empty()) << c.latitude << "," << c.longitude;
        for (const auto& r : f->roads)
            for (const auto& p : r.line) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    EXPECT_FALSE(source->LoadTile({kTileZoom, -1, 0}).ok());
    EXPECT_FALSE(source->Covers({91, 0}));
}

}  // namespace
}  // namespace mapkit
