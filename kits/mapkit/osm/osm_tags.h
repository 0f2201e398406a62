#pragma once
// What an OpenStreetMap object is on our map, read from its tags.
#include <optional>
#include <string>

#include <osmium/osm/tag.hpp>

#include "kits/mapkit/features/map_features.h"

namespace mapkit::osm {

std::optional<RoadClass> RoadClassOf(const osmium::TagList& tags);
std::optional<float> WaterwayWidthOf(const osmium::TagList& tags);  // linear water: river, stream, ...
std::optional<AreaKind> AreaKindOf(const osmium::TagList& tags);
bool IsBuilding(const osmium::TagList& tags);

struct BuildingHeight {
    float height = 0;
    float minHeight = 0;
};
// From height / building:levels (3 m a level), else a default by the kind of building.
BuildingHeight BuildingHeightOf(const osmium::TagList& tags);

struct PoiClass {
    std::string category;  // "amenity=cafe"
    int rank = 0;          // 0: landmarks and culture, 1: food and services, 2: shops and leisure
};
// A named place a player would walk to; nothing for street furniture (benches, waste baskets,
// parking) or unnamed objects.
std::optional<PoiClass> PoiClassOf(const osmium::TagList& tags);

BuildingUse BuildingUseOf(const osmium::TagList& tags);
// `roof:colour` as 0xRRGGBB ("#rrggbb", "#rgb" or a colour name); nothing when untagged or unknown.
std::optional<uint32_t> RoofColourOf(const osmium::TagList& tags);

int8_t LayerOf(const osmium::TagList& tags);

// A number at the start of a tag value ("12", "12.5 m"); nothing when it is not one or lies
// outside [lo, hi].
std::optional<double> LeadingNumber(const char* value, double lo, double hi);

}  // namespace mapkit::osm
