#pragma once
// What a map source hands the tile builder for one tile: every feature that touches the tile,
// in Web Mercator metres, unclipped (the builder clips them to the tile). Sources fill these on
// a worker thread; nothing here refers to scene objects.
#include <cstdint>
#include <string>
#include <vector>

#include "kits/mapkit/features/geo.h"

namespace mapkit {

using Polyline = std::vector<MercatorPoint>;
using Ring = std::vector<MercatorPoint>;  // closed: the last point repeats the first

// Road classes by the width a player recognises, narrowest first.
enum class RoadClass : uint8_t {
    Footway,      // footway, path, pedestrian-only ways, steps, bridleway, cycleway
    Track,
    Service,
    Residential,  // residential, living_street, unclassified, road
    Tertiary,
    Secondary,
    Primary,      // primary, trunk, motorway and their links
    Railway,      // rail, light rail, tram
};

struct Road {
    RoadClass roadClass = RoadClass::Residential;
    Polyline line;
    std::string name;
    int8_t layer = 0;  // OSM layer: bridges above, tunnels below
    bool tunnel = false;
};

struct Polygon {
    Ring outer;
    std::vector<Ring> holes;
};

// What a building is used for, by its OSM `building` value: it sets the walls' and roof's tone.
enum class BuildingUse : uint8_t {
    Other,       // "yes" and anything unlisted
    House,       // house, detached, terrace, ...
    Apartments,  // apartments, residential, dormitory
    Commercial,  // commercial, retail, office, hotel, supermarket
    Industrial,  // industrial, warehouse, garage(s), service, shed
    Civic,       // public, civic, government, school, university, hospital, train station
    Religious,   // church, chapel, cathedral, ...
    Farm,        // farm, barn, farm_auxiliary, stable, greenhouse
};

// A roof colour that was not tagged.
inline constexpr uint32_t kNoRoofColour = 0xFF000000u;

struct Building {
    Polygon footprint;
    float height = 0;     // metres above ground of the roof
    float minHeight = 0;  // metres above ground of the lowest part (building:part, overhangs)
    BuildingUse use = BuildingUse::Other;
    uint32_t roofColour = kNoRoofColour;  // 0xRRGGBB from `roof:colour`
};

enum class AreaKind : uint8_t {
    Water,       // natural=water, waterway=riverbank, landuse=reservoir, basin
    Park,        // leisure=park, garden, playground; landuse=recreation_ground, village_green
    Grass,       // landuse=grass, meadow; natural=grassland, heath, scrub
    Forest,      // landuse=forest, natural=wood
    Farmland,    // landuse=farmland, orchard, vineyard, allotments
    Pitch,       // leisure=pitch, sports_centre, stadium, track
    Residential,
    Commercial,  // commercial, retail
    Industrial,  // industrial, railway, construction, brownfield
    Sand,        // natural=sand, beach, bare_rock, scree
    Cemetery,    // landuse=cemetery, amenity=grave_yard
    Parking,     // amenity=parking (paved ground; never a point of interest)
    Square,      // place=square, highway=pedestrian areas (paved, walked on)
};

struct Area {
    AreaKind kind = AreaKind::Park;
    Polygon shape;
    int8_t layer = 0;
    std::string name;  // OSM `name` ("" for none): squares and parks are labelled with it
};

// Linear water (rivers, streams, canals) drawn as ribbons like roads.
struct Waterway {
    Polyline line;
    float width = 3;  // metres
};

// A named place a player would walk to; it becomes a supply point on the map.
struct PointOfInterest {
    std::string key;       // stable and unique: survives reloads and restarts
    std::string name;      // the place's own name, shown to the player
    std::string category;  // "amenity=cafe", "tourism=museum", ...
    MercatorPoint position;
};

struct TileFeatures {
    TileId tile;
    std::vector<Road> roads;
    std::vector<Waterway> waterways;
    std::vector<Area> areas;
    std::vector<Building> buildings;
    std::vector<PointOfInterest> pois;
};

}  // namespace mapkit
