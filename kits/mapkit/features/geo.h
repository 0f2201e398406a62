#pragma once
// Geographic coordinates, the zoom-17 Web Mercator tile grid and the conversion between a
// coordinate and a scene position. One scene unit is one ground metre at the map origin
// (Web Mercator metres scaled by the cosine of the origin's latitude); x points east, z north,
// y up. Tile objects are named "tile_17_X_Y" and stand at their tile's centre.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/types.h"

namespace mapkit {

constexpr int kTileZoom = 17;
constexpr double kEarthRadius = 6378137.0;          // WGS 84 semi-major axis, metres
constexpr double kMaxMercatorLatitude = 85.0511287798;

struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoCoordinate&) const = default;
};

// Latitude in [-90, 90] and longitude in [-180, 180], both finite.
bool IsValidCoordinate(GeoCoordinate c);

// Great-circle distance over the ground in metres (haversine on the mean Earth radius).
double GroundDistance(GeoCoordinate a, GeoCoordinate b);

// Web Mercator metres (EPSG:3857) of a coordinate and back; latitude is clamped to the
// projection's limit.
struct MercatorPoint {
    double x = 0;
    double y = 0;
};
MercatorPoint ToMercator(GeoCoordinate c);
GeoCoordinate FromMercator(MercatorPoint m);

struct GeoBounds {
    double south = 0, west = 0, north = 0, east = 0;
    bool Contains(GeoCoordinate c) const {
        return c.latitude >= south && c.latitude <= north && c.longitude >= west && c.longitude <= east;
    }
};

struct TileId {
    int zoom = kTileZoom;
    int32_t x = 0;  // 0 .. 2^zoom - 1, west to east
    int32_t y = 0;  // 0 .. 2^zoom - 1, north to south
    bool operator==(const TileId&) const = default;
    auto operator<=>(const TileId&) const = default;

    static TileId Containing(GeoCoordinate c, int zoom = kTileZoom);
    // "tile_17_X_Y"; stable for a place while the zoom stays.
    std::string name() const;
    static std::optional<TileId> FromName(const std::string& name);
    GeoCoordinate center() const;
    GeoBounds bounds() const;
    // Side length in Web Mercator metres.
    double mercatorSize() const;
    bool valid() const;
};

// Converts between coordinates and scene positions relative to the map origin.
class MapProjection {
public:
    MapProjection() = default;
    explicit MapProjection(GeoCoordinate origin);

    GeoCoordinate origin() const { return _origin; }
    // Scene units per Web Mercator metre: cos(origin latitude).
    double scale() const { return _scale; }

    engine::Vector3 ToScene(GeoCoordinate c, float height = 0) const;
    GeoCoordinate ToGeo(engine::Vector3 position) const;
    // Scene position of a Web Mercator point (used by the tile builder, which works in metres).
    engine::Vector3 MercatorToScene(MercatorPoint m, float height = 0) const;
    // Scene size of a tile's side.
    double tileSceneSize(int zoom = kTileZoom) const;

private:
    GeoCoordinate _origin{};
    MercatorPoint _originMercator{};
    double _scale = 1;
};

}  // namespace mapkit
