/*
 * Converts between latitude and longitude, Web Mercator metres, tile numbers and scene positions.
 * Mercator metres are the common middle step: tiles are cut from them with y counted down from the
 * north edge, and MapProjection shifts them to the map origin and scales them by the cosine of its
 * latitude. The functions hold no shared state, and a projection keeps its origin and scale from
 * construction.
 */
#include "kits/mapkit/features/geo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace mapkit {
namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kWorldSize = 2 * kPi * kEarthRadius;  // Web Mercator metres around the equator
double radians(double deg) { return deg * kPi / 180.0; }
double degrees(double rad) { return rad * 180.0 / kPi; }
}  // namespace

bool IsValidCoordinate(GeoCoordinate c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 &&
           c.latitude <= 90 && c.longitude >= -180 && c.longitude <= 180;
}

double GroundDistance(GeoCoordinate a, GeoCoordinate b) {
    constexpr double kMeanEarthRadius = 6371008.8;
    const double dLat = radians(b.latitude - a.latitude), dLon = radians(b.longitude - a.longitude);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can push the root slightly above 1 for opposite points of the globe, where asin
    // would return NaN.
    return 2 * kMeanEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

MercatorPoint ToMercator(GeoCoordinate c) {
    // At the poles the tangent runs to infinity or the logarithm to minus infinity, so latitudes
    // beyond the limit land on the edge of the square map.
    double lat = std::clamp(c.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude);
    return {kEarthRadius * radians(c.longitude),
            kEarthRadius * std::log(std::tan(kPi / 4 + radians(lat) / 2))};
}

GeoCoordinate FromMercator(MercatorPoint m) {
    return {degrees(2 * std::atan(std::exp(m.y / kEarthRadius)) - kPi / 2), degrees(m.x / kEarthRadius)};
}

TileId TileId::Containing(GeoCoordinate c, int zoom) {
    MercatorPoint m = ToMercator(c);
    const double n = std::ldexp(1.0, zoom);
    const double fx = (m.x + kWorldSize / 2) / kWorldSize * n;
    const double fy = (kWorldSize / 2 - m.y) / kWorldSize * n;
    // The clamp keeps edge coordinates in the grid: at zoom 17 longitude 180 gives fx = 131072,
    // one past the last column, and becomes 131071. Longitude 0 gives column 65536.
    const double last = n - 1;
    return {zoom, static_cast<int32_t>(std::clamp(std::floor(fx), 0.0, last)),
            static_cast<int32_t>(std::clamp(std::floor(fy), 0.0, last))};
}

std::string TileId::name() const {
    return fmt::format("tile_{}_{}_{}", zoom, x, y);
}

std::optional<TileId> TileId::FromName(const std::string& name) {
    TileId t;
    int used = 0;
    // %n stores how many characters were read, so trailing text such as "tile_17_5_6x" is refused
    // because used stays one short of the length.
    if (std::sscanf(name.c_str(), "tile_%d_%d_%d%n", &t.zoom, &t.x, &t.y, &used) != 3 ||
        used != static_cast<int>(name.size()) || !t.valid())
        return std::nullopt;
    return t;
}

bool TileId::valid() const {
    if (zoom < 0 || zoom > 24) return false;
    // The 64-bit shift keeps the comparison with x and y free of narrowing; zoom is checked first
    // because a negative shift is undefined.
    const int64_t n = int64_t{1} << zoom;
    return x >= 0 && y >= 0 && x < n && y < n;
}

double TileId::mercatorSize() const { return kWorldSize / std::ldexp(1.0, zoom); }

GeoCoordinate TileId::center() const {
    const double size = mercatorSize();
    // The half step is taken in Mercator metres, so the centre is the middle of the projected
    // square, not the mean of its two latitudes.
    return FromMercator({-kWorldSize / 2 + (x + 0.5) * size, kWorldSize / 2 - (y + 0.5) * size});
}

GeoBounds TileId::bounds() const {
    const double size = mercatorSize();
    GeoCoordinate nw = FromMercator({-kWorldSize / 2 + x * size, kWorldSize / 2 - y * size});
    GeoCoordinate se = FromMercator({-kWorldSize / 2 + (x + 1) * size, kWorldSize / 2 - (y + 1) * size});
    return {se.latitude, nw.longitude, nw.latitude, se.longitude};
}

MapProjection::MapProjection(GeoCoordinate origin)
    : _origin(origin), _originMercator(ToMercator(origin)), _scale(std::cos(radians(origin.latitude))) {}

engine::Vector3 MapProjection::MercatorToScene(MercatorPoint m, float height) const {
    // The origin is subtracted in double before the narrowing to float, which keeps nearby
    // positions precise.
    return {static_cast<float>((m.x - _originMercator.x) * _scale), height,
            static_cast<float>((m.y - _originMercator.y) * _scale)};
}

engine::Vector3 MapProjection::ToScene(GeoCoordinate c, float height) const {
    return MercatorToScene(ToMercator(c), height);
}

GeoCoordinate MapProjection::ToGeo(engine::Vector3 p) const {
    return FromMercator({_originMercator.x + p.x / _scale, _originMercator.y + p.z / _scale});
}

double MapProjection::tileSceneSize(int zoom) const {
    // At zoom 17 a side is about 305.75 Mercator metres; with an origin at latitude 47.141 the
    // scale is about 0.680, which gives about 208 scene units.
    return kWorldSize / std::ldexp(1.0, zoom) * _scale;
}

}  // namespace mapkit
