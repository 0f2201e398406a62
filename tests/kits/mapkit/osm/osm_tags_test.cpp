/*
 * Checks how OpenStreetMap tags are turned into building heights and uses, roof colours, places,
 * roads, waterways, areas and layers. Each case starts as a plain key-value map, which Tagged
 * writes as a node into an osmium buffer, because the functions under test are handed an osmium
 * TagList. The result is then compared with a table row or a single expected value. Every case
 * builds its own node, so no case depends on another.
 */
#include "kits/mapkit/osm/osm_tags.h"

#include <gtest/gtest.h>

#include <osmium/builder/attr.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm/node.hpp>

#include <map>

namespace mapkit::osm {
namespace {

using Tags = std::map<std::string, std::string>;

// A node carrying the tags, kept in its own buffer.
struct Tagged {
    // 1024 bytes is only the starting size; with auto_grow a larger tag set enlarges the buffer
    // instead of throwing when it is full.
    explicit Tagged(const Tags& tags) : buffer(1024, osmium::memory::Buffer::auto_grow::yes) {
        using namespace osmium::builder::attr;
        // add_node also commits the node, and as the buffer was empty it lands at offset 0, which
        // is where tags() looks for it.
        osmium::builder::add_node(buffer, _id(1), _tags(tags));
    }
    // The reference points into the buffer, so it is valid only while this Tagged lives. A
    // temporary such as Tagged(...).tags() lasts to the end of its full expression, long enough
    // for the call that reads it.
    const osmium::TagList& tags() const { return buffer.get<osmium::Node>(0).tags(); }
    osmium::memory::Buffer buffer;
};

TEST(OsmTags, BuildingHeightsFromHeightLevelsOrTheKindOfBuilding) {
    struct Case {
        Tags tags;
        float height, minHeight;
    };
    // Levels count as 3 m each: 4 levels give 12, 3 plus 1 roof level also give 12, and a
    // min_level of 1 lifts the underside to 3. Without a usable height or level count the
    // building's kind decides: 9 for "yes", 6 for a house.
    const std::vector<Case> cases{
        {{{"building", "yes"}, {"height", "12.5"}}, 12.5f, 0},
        {{{"building", "yes"}, {"height", "20 m"}, {"min_height", "5"}}, 20, 5},
        {{{"building", "yes"}, {"building:levels", "4"}}, 12, 0},
        {{{"building", "yes"}, {"building:levels", "3"}, {"roof:levels", "1"}}, 12, 0},
        {{{"building", "yes"}, {"building:levels", "2"}, {"building:min_level", "1"}}, 6, 3},
        {{{"building", "yes"}, {"height", "40 ft"}}, 9, 0},       // feet are not guessed: the default
        {{{"building", "yes"}, {"height", "-3"}}, 9, 0},          // out of range: the default
        {{{"building", "yes"}, {"building:levels", "999"}}, 9, 0},
        {{{"building", "house"}}, 6, 0},
        {{{"building", "garage"}}, 3, 0},
        {{{"building", "church"}}, 15, 0},
        {{{"building", "yes"}, {"height", "6"}, {"min_height", "8"}}, 6, 0},  // a floor above the roof is dropped
    };
    for (const Case& c : cases) {
        Tagged t(c.tags);
        ASSERT_TRUE(IsBuilding(t.tags()));
        const BuildingHeight h = BuildingHeightOf(t.tags());
        // The map is sorted by key, so the message shows the value of "building" and that of the
        // last key, which are the same when there is one tag.
        EXPECT_FLOAT_EQ(h.height, c.height) << c.tags.begin()->second << " " << std::prev(c.tags.end())->second;
        EXPECT_FLOAT_EQ(h.minHeight, c.minHeight);
    }
    EXPECT_FALSE(IsBuilding(Tagged(Tags{{"building", "no"}}).tags()));
}

TEST(OsmTags, PlacesAreNamedAndNeverStreetFurniture) {
    const std::vector<std::pair<Tags, std::string>> cases{
        {{{"amenity", "cafe"}, {"name", "Café Real"}}, "amenity=cafe"},
        {{{"tourism", "museum"}, {"name", "Kunstmuseum"}}, "tourism=museum"},
        {{{"historic", "castle"}, {"name", "Schloss"}}, "historic=castle"},
        {{{"shop", "bakery"}, {"name", "Beck"}}, "shop=bakery"},
        {{{"leisure", "playground"}, {"name", "Spielplatz"}}, "leisure=playground"},
        {{{"amenity", "cafe"}}, ""},
        {{{"amenity", "cafe"}, {"name", ""}}, ""},
        {{{"amenity", "bench"}, {"name", "Bank"}}, ""},
        {{{"amenity", "parking"}, {"name", "Parkhaus"}}, ""},
        {{{"amenity", "waste_basket"}, {"name", "Bin"}}, ""},
        {{{"leisure", "picnic_table"}, {"name", "Tisch"}}, ""},
        {{{"tourism", "information"}, {"name", "Wegweiser"}}, ""},
        {{{"highway", "bus_stop"}, {"name", "Post"}}, ""},
    };
    for (const auto& [tags, category] : cases) {
        // The node is gone once this line ends, yet poi is read on the next, so a result must not
        // point into the tags it was made from.
        auto poi = PoiClassOf(Tagged(tags).tags());
        // A missing result compares as an empty category, so accepted and rejected tags fit one
        // table. The label is the value of the lowest key, so shop and tourism rows show their
        // name.
        EXPECT_EQ(poi ? poi->category : "", category) << tags.begin()->second;
    }
    // Landmarks outrank shops when a tile has too many places.
    EXPECT_LT(PoiClassOf(Tagged(Tags{{"amenity", "townhall"}, {"name", "Rathaus"}}).tags())->rank,
              PoiClassOf(Tagged(Tags{{"shop", "clothes"}, {"name", "Mode"}}).tags())->rank);
}

TEST(OsmTags, RoadClassesAndAreas) {
    // Several highway values share a class: steps count as a footway, a link road takes the class
    // of the road it serves, and a motorway falls under Primary.
    const std::vector<std::pair<std::string, std::optional<RoadClass>>> roads{
        {"footway", RoadClass::Footway}, {"steps", RoadClass::Footway},      {"track", RoadClass::Track},
        {"service", RoadClass::Service}, {"living_street", RoadClass::Residential}, {"tertiary", RoadClass::Tertiary},
        {"secondary_link", RoadClass::Secondary}, {"motorway", RoadClass::Primary}, {"proposed", std::nullopt},
    };
    for (const auto& [value, expected] : roads) EXPECT_EQ(RoadClassOf(Tagged(Tags{{"highway", value}}).tags()), expected) << value;
    EXPECT_EQ(RoadClassOf(Tagged(Tags{{"railway", "tram"}}).tags()), RoadClass::Railway);
    // With area=yes the outline is a surface, not a line to widen into a road; AreaKindOf takes
    // the same tags as a Square.
    EXPECT_EQ(RoadClassOf(Tagged(Tags{{"highway", "pedestrian"}, {"area", "yes"}}).tags()), std::nullopt);
    EXPECT_EQ(WaterwayWidthOf(Tagged(Tags{{"waterway", "river"}, {"width", "30"}}).tags()), 30.0f);
    // Without a width tag the kind of waterway supplies the width, here 3 for a stream.
    EXPECT_EQ(WaterwayWidthOf(Tagged(Tags{{"waterway", "stream"}}).tags()), 3.0f);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"natural", "water"}}).tags()), AreaKind::Water);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"leisure", "park"}}).tags()), AreaKind::Park);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"natural", "wood"}}).tags()), AreaKind::Forest);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"landuse", "retail"}}).tags()), AreaKind::Commercial);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"amenity", "parking"}}).tags()), AreaKind::Parking);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"boundary", "administrative"}}).tags()), std::nullopt);
    EXPECT_EQ(LayerOf(Tagged(Tags{{"layer", "-1"}}).tags()), -1);
    // An out-of-range layer falls back to 0, the ground level, and is not clamped to the nearest
    // limit.
    EXPECT_EQ(LayerOf(Tagged(Tags{{"layer", "99"}}).tags()), 0);
}

TEST(OsmTags, SquaresBuildingUsesAndRoofColours) {
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"highway", "pedestrian"}, {"area", "yes"}}).tags()), AreaKind::Square);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"place", "square"}}).tags()), AreaKind::Square);
    EXPECT_EQ(AreaKindOf(Tagged(Tags{{"highway", "pedestrian"}}).tags()), std::nullopt) << "a pedestrian street";
    EXPECT_EQ(BuildingUseOf(Tagged(Tags{{"building", "church"}}).tags()), BuildingUse::Religious);
    EXPECT_EQ(BuildingUseOf(Tagged(Tags{{"building", "detached"}}).tags()), BuildingUse::House);
    EXPECT_EQ(BuildingUseOf(Tagged(Tags{{"building", "retail"}}).tags()), BuildingUse::Commercial);
    EXPECT_EQ(BuildingUseOf(Tagged(Tags{{"building", "yes"}}).tags()), BuildingUse::Other);
    // Three-digit colours double each digit, so #FFF becomes 0xFFFFFF; five digits or non-hex
    // letters give no colour. Names come from a lookup in which "red" is a muted 0xB04A3A, not
    // pure red.
    const std::vector<std::pair<std::string, std::optional<uint32_t>>> roofs{
        {"#f5f5dc", 0xF5F5DC}, {"#FFF", 0xFFFFFF}, {"#12345", std::nullopt}, {"#gg0000", std::nullopt},
        {"red", 0xB04A3A},     {"dimgray", 0x696969}, {"purple-ish", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [value, rgb] : roofs)
        EXPECT_EQ(RoofColourOf(Tagged(Tags{{"building", "yes"}, {"roof:colour", value}}).tags()), rgb) << value;
    EXPECT_EQ(RoofColourOf(Tagged(Tags{{"building", "yes"}}).tags()), std::nullopt);
}

}  // namespace
}  // namespace mapkit::osm
