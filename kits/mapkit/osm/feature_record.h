#pragma once
// One map feature as stored in the tile index: kind, class, a few numbers, up to three texts
// and its rings of points in 1e-7 degrees (as OpenStreetMap stores them). Decoding checks
// every length against the record, so a damaged index gives an error, not a wild read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "kits/mapkit/features/map_features.h"

namespace mapkit::osm {

enum class RecordKind : uint8_t { Road = 1, Waterway, Area, Building, Poi };

struct FixedPoint {
    int32_t x = 0;  // longitude * 1e7
    int32_t y = 0;  // latitude * 1e7
};
inline GeoCoordinate ToGeo(FixedPoint p) { return {p.y * 1e-7, p.x * 1e-7}; }

struct FeatureRecord {
    RecordKind kind = RecordKind::Road;
    uint8_t subKind = 0;  // RoadClass, AreaKind or BuildingUse
    int8_t layer = 0;
    bool tunnel = false;
    float a = 0;  // building height, waterway width
    float b = 0;  // building minimum height
    uint8_t poiRank = 0;  // lower ranks are kept first when a tile has too many places
    uint32_t colour = kNoRoofColour;  // building: roof colour 0xRRGGBB
    std::string name;
    std::string category;
    std::string key;
    std::vector<std::vector<FixedPoint>> rings;  // roads: one line; polygons: outer then holes
};

void Encode(const FeatureRecord& record, std::string& out);
engine::Result<FeatureRecord> Decode(std::string_view bytes);

MercatorPoint ToMercator(FixedPoint p);

}  // namespace mapkit::osm
