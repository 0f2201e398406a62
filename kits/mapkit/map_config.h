#pragma once
// The map kit's configuration, set by the executable from its command line before the first
// scene loads, and by tests.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kits/mapkit/features/geo.h"
#include "kits/mapkit/tile_index.h"

namespace mapkit {

// Central Vaduz: where a player without a location source starts (real streets of the shipped
// extract).
constexpr GeoCoordinate kDemoLocation{47.1410, 9.5209};

struct MapConfig {
    std::vector<std::filesystem::path> extracts;  // --map FILE (repeatable), in order given
    bool useShippedExtract = true;                // the extract shipped in data/maps
    std::optional<GeoCoordinate> fixedLocation;   // --location LAT,LON
    std::string gpsdHost = "localhost";           // --gpsd HOST:PORT
    int gpsdPort = 2947;                          // gpsd's usual local port
    bool gpsdGiven = false;                       // --gpsd on the command line
    std::vector<std::string> accessTokens;        // map-service tokens; our sources need none
    DiskRoom indexDisk;                           // the free space tile indexes leave (tests set the figure)
};

MapConfig& Config();

}  // namespace mapkit
