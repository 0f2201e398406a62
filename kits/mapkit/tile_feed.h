#pragma once
// Where the tile ring gets a tile's features: a map source behind a small interface, so the
// ring runs on the shipped extract, a procedural town or a hand-made test fixture alike.
// `Load` runs on the tile workers, several tiles at a time: it must be thread-safe.
#include "kits/mapkit/features/map_features.h"

#include <functional>
#include <memory>
#include <string>

namespace mapkit {

class TileFeed {
public:
    virtual ~TileFeed() = default;
    // Shown by `dump map` ("osm liechtenstein.osm.pbf", "procedural", ...).
    virtual std::string name() const = 0;
    // OpenStreetMap data: the map then shows its attribution.
    virtual bool openStreetMap() const = 0;
    virtual TileFeatures Load(TileId tile) = 0;
};

// A feed from a function (tests, adapters).
std::shared_ptr<TileFeed> MakeTileFeed(std::string name, bool openStreetMap, std::function<TileFeatures(TileId)> load);

}  // namespace mapkit
