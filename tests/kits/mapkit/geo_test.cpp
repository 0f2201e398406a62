// Tile naming, the tile grid and the coordinate <-> scene conversion.
#include "kits/mapkit/features/geo.h"

#include <gtest/gtest.h>

#include <cmath>

using mapkit::GeoCoordinate;
using mapkit::MapProjection;
using mapkit::TileId;

// Columns count east from longitude -180 and rows count south from the top: 9.5209 gives (9.5209 +
// 180) / 360 * 131072 = 69002.4, so column 69002.
TEST(TileGrid, NamesAreStableAndReadBack) {
    struct Case {
        GeoCoordinate where;
        const char* name;
    } cases[] = {
        {{47.1410, 9.5209}, "tile_17_69002_46026"},   // central Vaduz (the usual slippy-map formula)
        {{0.0, 0.0}, "tile_17_65536_65536"},
        {{-27.2, 153.05}, "tile_17_121259_75833"},
        {{89.9, 179.9999}, "tile_17_131071_0"},        // clamped to the grid's last row and column
        {{-89.9, -180.0}, "tile_17_0_131071"},
    };
    for (const auto& c : cases) {
        TileId t = TileId::Containing(c.where);
        EXPECT_EQ(t.name(), c.name) << c.where.latitude << "," << c.where.longitude;
        // ASSERT rather than EXPECT, because the next line dereferences the parsed result.
        ASSERT_TRUE(TileId::FromName(t.name()));
        EXPECT_EQ(*TileId::FromName(t.name()), t);
    }
    // In order: a missing row, a negative column, a column one past the last (2^17 - 1 = 131071),
    // trailing text and a missing prefix.
    for (const char* bad : {"tile_17_1_", "tile_17_-1_0", "tile_17_131072_0", "tile_17_1_2x", "x"})
        EXPECT_FALSE(TileId::FromName(bad)) << bad;
}

TEST(TileGrid, CentreLiesInsideItsTileAndTilesAbut) {
    TileId t = TileId::Containing({47.1410, 9.5209});
    EXPECT_EQ(TileId::Containing(t.center()), t);
    TileId east{17, t.x + 1, t.y};
    // Both tiles work out the shared edge from their own column, so a mismatch would show as a gap
    // or an overlap.
    EXPECT_DOUBLE_EQ(t.bounds().east, east.bounds().west);
    EXPECT_TRUE(t.bounds().Contains({47.1410, 9.5209}));
}

TEST(MapProjection, OriginTileCentreIsSceneOriginAndUnitsAreGroundMetres) {
    TileId t = TileId::Containing({47.1410, 9.5209});
    MapProjection p(t.center());
    auto o = p.ToScene(t.center());
    EXPECT_NEAR(o.x, 0, 1e-6);
    EXPECT_NEAR(o.z, 0, 1e-6);
    // The next tile east is one tile side away, about 208 m at Vaduz's latitude.
    auto e = p.ToScene(TileId{17, t.x + 1, t.y}.center());
    EXPECT_NEAR(e.x, p.tileSceneSize(), 1e-3);
    // The equator's 40075 km over 131072 columns is 305.7 m, and times cos(47.14°) = 0.680 that
    // leaves about 208 m.
    EXPECT_NEAR(e.x, 208.0, 1.0);
    // 0.001 degrees of latitude is about 111 ground metres, northwards is +z.
    auto n = p.ToScene({t.center().latitude + 0.001, t.center().longitude});
    EXPECT_NEAR(n.z, 111.2, 0.3);
    EXPECT_NEAR(n.x, 0, 1e-6);
}

TEST(MapProjection, RoundTripIsWithinACentimetre) {
    // Both hemispheres, the equator and 70° north, where Mercator stretches lengths almost
    // threefold (1 / cos 70° = 2.9).
    for (GeoCoordinate origin : {GeoCoordinate{47.1410, 9.5209}, GeoCoordinate{-27.2, 153.05},
                                 GeoCoordinate{0, 0}, GeoCoordinate{70.0, -20.0}}) {
        MapProjection p(origin);
        for (double dlat : {-0.01, 0.0, 0.003, 0.01})
            for (double dlon : {-0.01, 0.0, 0.007}) {
                GeoCoordinate c{origin.latitude + dlat, origin.longitude + dlon};
                auto scene = p.ToScene(c);
                // Going back to the scene lets the error be measured in metres; the checks below
                // compare degrees, where 1e-7 of latitude is about 1 cm.
                auto back = p.ToScene(p.ToGeo(scene));
                EXPECT_LT(std::hypot(back.x - scene.x, back.z - scene.z), 0.01);
                GeoCoordinate g = p.ToGeo(scene);
                EXPECT_NEAR(g.latitude, c.latitude, 1e-7);
                EXPECT_NEAR(g.longitude, c.longitude, 1e-7);
            }
    }
}

TEST(Coordinates, GroundDistanceIsGreatCircleMetres) {
    EXPECT_NEAR(mapkit::GroundDistance({47, 9.5}, {47.001, 9.5}), 111.2, 0.2);
    // Half a great circle: pi * 6371000 m = 20015086.8 m.
    EXPECT_NEAR(mapkit::GroundDistance({0, 0}, {0, 180}), 20015086.8, 50);
    EXPECT_EQ(mapkit::GroundDistance({47, 9.5}, {47, 9.5}), 0);
}

TEST(Coordinates, ValidRange) {
    EXPECT_TRUE(mapkit::IsValidCoordinate({47.1, 9.5}));
    // The limits themselves are valid.
    EXPECT_TRUE(mapkit::IsValidCoordinate({-90, 180}));
    EXPECT_FALSE(mapkit::IsValidCoordinate({90.0001, 0}));
    EXPECT_FALSE(mapkit::IsValidCoordinate({0, -180.5}));
    // Every ordered comparison with NaN is false, so a test that only looks for values beyond the
    // limits would accept it.
    EXPECT_FALSE(mapkit::IsValidCoordinate({NAN, 0}));
}
