// The names a tile builds: streets along their longest straight run, places at their point,
// each text once; and the buildings' tones.
#include "kits/mapkit/geometry/tile_geometry.h"
#include "kits/mapkit/geometry/tile_labels.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/procedural/procedural_town.h"
#include "support/map_shapes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <set>

using namespace mapkit;

namespace {
const TileId& kLabelsTile = testing_support::kVaduzTile;
constexpr double kLabelsScale = testing_support::kVaduzScale;
constexpr auto labelsAt = testing_support::AtTileCentre;
constexpr auto labelsSquare = testing_support::SquareAt;
const MapLabel* find(const std::vector<MapLabel>& labels, const std::string& text) {
    for (const auto& l : labels)
        if (l.text == text) return &l;
    return nullptr;
}
}  // namespace

TEST(TileLabels, AStreetIsNamedOnceOnItsLongestStraightRunInsideTheTile) {
    TileFeatures f;
    f.tile = kLabelsTile;
    // One street in three ways: a short stub, then a long east-west run that turns north
    // sharply; it runs on past the tile's east edge.
    f.roads.push_back({RoadClass::Residential, {labelsAt(-120, -40), labelsAt(-100, -40)}, "Lindenweg"});
    f.roads.push_back({RoadClass::Residential, {labelsAt(-100, -40), labelsAt(-60, -41), labelsAt(20, -40), labelsAt(25, 60)}, "Lindenweg"});
    f.roads.push_back({RoadClass::Residential, {labelsAt(-60, 80), labelsAt(-60, 140)}, "Lindenweg"});  // its branch north
    f.roads.push_back({RoadClass::Primary, {labelsAt(100, 10), labelsAt(400, 10)}, "Äulestrasse"});
    f.roads.push_back({RoadClass::Primary, {labelsAt(-50, 100), labelsAt(50, 100)}, "Tunnelgasse", 0, true});
    f.roads.push_back({RoadClass::Footway, {labelsAt(0, 0), labelsAt(10, 0)}, "Kurzer Weg"});  // too short to carry a name
    f.roads.push_back({RoadClass::Railway, {labelsAt(-150, 0), labelsAt(150, 0)}, "Bahnlinie"});
    TileGeometryBuilder builder;
    TileMeshes m = builder.Build(f, kLabelsScale);

    std::set<std::string> texts;
    for (const auto& l : m.labels) EXPECT_TRUE(texts.insert(l.text).second) << l.text << " twice";
    EXPECT_EQ(m.counts.labels, static_cast<int>(m.labels.size()));
    EXPECT_FALSE(find(m.labels, "Tunnelgasse")) << "under ground";
    EXPECT_FALSE(find(m.labels, "Kurzer Weg"));
    EXPECT_FALSE(find(m.labels, "Bahnlinie"));

    const MapLabel* linden = find(m.labels, "Lindenweg");
    ASSERT_TRUE(linden);
    EXPECT_EQ(linden->kind, LabelKind::Street);
    // The 120 m run from x=-100 to x=20, not the 20 m stub nor the bend north.
    EXPECT_NEAR(linden->length, 120 * kLabelsScale, 2);
    EXPECT_NEAR(linden->anchor.x, -40 * kLabelsScale, 2);
    EXPECT_NEAR(linden->anchor.z, -40.3 * kLabelsScale, 1);
    EXPECT_NEAR(std::abs(linden->direction.x), 1, 0.01);
    EXPECT_NEAR(glm::length(linden->direction), 1, 1e-4);
    // The branch's run is kept for a frame where the first is hidden (the stub is too short).
    ASSERT_EQ(linden->otherRuns.size(), 1u);
    EXPECT_NEAR(std::abs(linden->otherRuns[0].direction.z), 1, 0.01);
    EXPECT_NEAR(linden->otherRuns[0].length, 60 * kLabelsScale, 1);
    EXPECT_NEAR(linden->otherRuns[0].anchor.z, 110 * kLabelsScale, 1);

    // Clipped to the tile: the run ends at the tile's edge and the name sits inside it.
    const MapLabel* main = find(m.labels, "Äulestrasse");
    ASSERT_TRUE(main);
    const double half = kLabelsTile.mercatorSize() / 2;
    EXPECT_NEAR(main->length, (half - 100) * kLabelsScale, 1);
    EXPECT_LT(main->anchor.x, half * kLabelsScale);
    EXPECT_GT(main->priority, linden->priority) << "a main road before a side street";
}

TEST(TileLabels, PlacesAreNamedAtTheirPointAndSupplyPointsComeFirst) {
    TileFeatures f;
    f.tile = kLabelsTile;
    f.pois.push_back({"n1:Rathaus", "Rathaus", "amenity=townhall", labelsAt(10, 20)});
    f.pois.push_back({"w2:Familienpark", "Familienpark", "leisure=park", labelsAt(-60, 60)});
    // The park's own area carries the same name: one label, the supply point's.
    Area park{AreaKind::Park, {labelsSquare(-60, 60, 30), {}}, 0, "Familienpark"};
    f.areas.push_back(park);
    f.areas.push_back({AreaKind::Square, {labelsSquare(60, -60, 15), {}}, 0, "Champagner-Platz"});
    // A residential area's name is a district, not a place on the street map.
    f.areas.push_back({AreaKind::Residential, {labelsSquare(0, 0, 100), {}}, 0, "Oberdorf"});
    // A lake mostly in the next tile is named there, not here.
    const double edge = kLabelsTile.mercatorSize() / 2;
    f.areas.push_back({AreaKind::Water, {labelsSquare(edge + 40, 0, 50), {}}, 0, "Weiher"});
    f.roads.push_back({RoadClass::Residential, {labelsAt(-100, -90), labelsAt(100, -90)}, "Rathaus"});  // a street of a place's name

    TileGeometryBuilder builder;
    TileMeshes m = builder.Build(f, kLabelsScale);
    ASSERT_GE(m.labels.size(), 3u);
    EXPECT_EQ(m.labels[0].priority, kSupplyPointPriority);
    int rathaus = 0, park2 = 0;
    for (const auto& l : m.labels) {
        rathaus += l.text == "Rathaus";
        park2 += l.text == "Familienpark";
    }
    EXPECT_EQ(rathaus, 1);
    EXPECT_EQ(park2, 1);
    const MapLabel* townHall = find(m.labels, "Rathaus");
    EXPECT_EQ(townHall->kind, LabelKind::Place);
    EXPECT_NEAR(townHall->anchor.x, 10 * kLabelsScale, 1e-3);
    EXPECT_NEAR(townHall->anchor.z, 20 * kLabelsScale, 1e-3);
    const MapLabel* platz = find(m.labels, "Champagner-Platz");
    ASSERT_TRUE(platz);
    EXPECT_LT(std::abs(platz->anchor.x - 60 * kLabelsScale), 15 * kLabelsScale);
    EXPECT_LT(std::abs(platz->anchor.z + 60 * kLabelsScale), 15 * kLabelsScale);
    EXPECT_FALSE(find(m.labels, "Oberdorf"));
    EXPECT_FALSE(find(m.labels, "Weiher"));
}

TEST(TileLabels, TheProceduralTownNamesItsStreetsTheSameEveryTimeAndAcrossTileEdges) {
    const TileId a = TileId::Containing({48.8566, 2.3522});
    const TileId b{kTileZoom, a.x + 1, a.y};
    TileGeometryBuilder builder;
    const double scale = 0.66;
    TileMeshes first = builder.Build(procedural::TownTile(a), scale);
    TileMeshes again = builder.Build(procedural::TownTile(a), scale);
    TileMeshes east = builder.Build(procedural::TownTile(b), scale);
    ASSERT_GE(first.labels.size(), 4u);
    ASSERT_EQ(first.labels.size(), again.labels.size());
    for (size_t i = 0; i < first.labels.size(); ++i) {
        EXPECT_EQ(first.labels[i].text, again.labels[i].text);
        EXPECT_EQ(first.labels[i].anchor, again.labels[i].anchor);
    }
    int streets = 0;
    std::set<std::string> here, there;
    for (const auto& l : first.labels) {
        if (l.kind == LabelKind::Street) ++streets, here.insert(l.text);
    }
    for (const auto& l : east.labels)
        if (l.kind == LabelKind::Street) there.insert(l.text);
    EXPECT_GE(streets, 4);
    // The east-west streets run on into the next tile under the same names.
    int shared = 0;
    for (const auto& t : here) shared += static_cast<int>(there.count(t));
    EXPECT_GE(shared, 2);
}

TEST(BuildingColors, UseAndTaggedRoofColourSetTheToneAndNeighboursDiffer) {
    auto house = [](double x, BuildingUse use, uint32_t roof = kNoRoofColour) {
        return Building{{labelsSquare(x, 0, 5), {}}, 6, 0, use, roof};
    };
    // A tagged roof keeps its hue.
    const BuildingColors red = BuildingColorsOf(house(0, BuildingUse::Other, 0xB04A3A));
    EXPECT_GT(red.roof.r, red.roof.g + 0.2f);
    const BuildingColors grey = BuildingColorsOf(house(0, BuildingUse::Other, 0x8A8A8A));
    EXPECT_NEAR(grey.roof.r, grey.roof.b, 0.02f);
    // A church is not a warehouse.
    const BuildingColors church = BuildingColorsOf(house(0, BuildingUse::Religious));
    const BuildingColors shed = BuildingColorsOf(house(0, BuildingUse::Industrial));
    EXPECT_GT(glm::length(glm::vec3(church.roof.r - shed.roof.r, church.roof.g - shed.roof.g, church.roof.b - shed.roof.b)), 0.1f);
    // A row of untagged buildings is not one colour, and the same building keeps its tone.
    std::set<std::tuple<int, int, int>> roofs, walls;
    for (int i = 0; i < 30; ++i) {
        const BuildingColors c = BuildingColorsOf(house(i * 12.0, BuildingUse::Other));
        roofs.insert({static_cast<int>(c.roof.r * 50), static_cast<int>(c.roof.g * 50), static_cast<int>(c.roof.b * 50)});
        walls.insert({static_cast<int>(c.wall.r * 100), static_cast<int>(c.wall.g * 100), static_cast<int>(c.wall.b * 100)});
        const BuildingColors again = BuildingColorsOf(house(i * 12.0, BuildingUse::Other));
        EXPECT_EQ(c.roof, again.roof);
    }
    EXPECT_GE(roofs.size(), 5u);
    EXPECT_GE(walls.size(), 3u);
}

TEST(TileLabels, VaduzCarriesItsSquaresNamesBuildingUsesAndRoofColoursThroughTheIndex) {
    testing_support::TempDir dir;
    auto opened = testing_support::OpenShippedExtract(dir.path());
    ASSERT_TRUE(opened) << opened.message();
    const TileId centre = TileId::Containing({47.1410, 9.5209});
    std::set<BuildingUse> uses;
    int tagged = 0;
    std::set<std::string> places;
    TileGeometryBuilder builder;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            auto f = (*opened)->LoadTile({kTileZoom, centre.x + dx, centre.y + dy});
            ASSERT_TRUE(f) << f.message();
            for (const Building& b : f->buildings) {
                uses.insert(b.use);
                tagged += b.roofColour != kNoRoofColour;
            }
            for (const MapLabel& l : builder.Build(*f, 0.68).labels)
                if (l.kind == LabelKind::Place) places.insert(l.text);
        }
    EXPECT_GE(uses.size(), 4u);
    EXPECT_GE(tagged, 1);
    EXPECT_TRUE(places.count("Champagner-Platz")) << "a pedestrian square";
    EXPECT_TRUE(places.count("Familienpark \u00c4ule")) << "a park";
}
