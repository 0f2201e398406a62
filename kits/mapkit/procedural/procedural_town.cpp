/*
 * Generates an endless-looking town for any map tile, with nothing stored: street lines, names and
 * blocks all follow from hashes of their grid indices. TownTile makes a TownBuilder, which finds
 * the grid lines near the tile, lays the streets and then fills the blocks between them. Each
 * block has its own generator seeded from its indices, so its content does not depend on which
 * tile asks for it. Coordinates are Mercator metres with y growing north. Because draws are taken
 * in sequence, adding, removing or reordering one changes everything drawn after it in that block.
 */
#include "kits/mapkit/procedural/procedural_town.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/random/hash.h"
#include "engine/random/pcg32.h"
#include "kits/mapkit/map_source.h"

namespace mapkit::procedural {
namespace {
constexpr double kWorld = 2 * std::numbers::pi * kEarthRadius;
constexpr double kHalf = kWorld / 2;
// A whole number of pitches spans the world, which lets line indices wrap in x.
constexpr double kPitch = kWorld / static_cast<double>(kLinesPerAxis);  // about 102 m
constexpr double kJitter = 12;  // metres a street line may sit off its grid position
constexpr double kSidewalk = 3;

uint64_t Mix(uint64_t z) { return engine::Mix64(z + engine::kGoldenGamma); }  // a splitmix64 step
// The steps are chained, so (3, 5) and (5, 3) hash differently. The salt separates uses of the
// same pair: 1 for positions, 2 for names, 7 for blocks.
uint64_t Hash(uint64_t a, uint64_t b, uint64_t salt) { return Mix(Mix(Mix(a) ^ b) ^ salt); }

// A block's draws, seeded from its hash: the only randomness of the town. Their shapes (32 bits
// over 2^32, a plain remainder) are the town's own, so every town keeps its layout.
using Pcg = engine::Pcg32;
// Includes lo and stays below hi, as the draw is divided by 2^32.
double Uniform(Pcg& rng, double lo, double hi) { return lo + (hi - lo) * (rng.NextUInt() / 4294967296.0); }
// Gives 0 to n - 1; n must not be zero.
uint32_t Below(Pcg& rng, uint32_t n) { return rng.NextUInt() % n; }

// The remainder of a negative number is negative in C++, hence the second step: -1 becomes
// kLinesPerAxis - 1.
int64_t Wrap(int64_t k) { return ((k % kLinesPerAxis) + kLinesPerAxis) % kLinesPerAxis; }

// Position of street line k on an axis (0: lines of constant x, 1: of constant y). Lines of
// constant x repeat around the world, so the grid joins across the date line.
double LinePos(int axis, int64_t k) {
    const uint64_t h = Hash(static_cast<uint64_t>(axis), static_cast<uint64_t>(Wrap(k)), 1);
    // The remainder runs from 0 to 2000, so the factor runs from -1 to 1: 1500 gives 0.5, a shift
    // of 6 m.
    const double jitter = (static_cast<double>(h % 2001) / 1000.0 - 1.0) * kJitter;
    // Only the hash uses the wrapped index. The position uses k itself, so line -1 lies just
    // beyond the west edge with the jitter of its twin in the east.
    return -kHalf + static_cast<double>(k) * kPitch + jitter;
}

RoadClass LineClass(int64_t k) {
    const int64_t w = Wrap(k);
    if (w % 12 == 0) return RoadClass::Secondary;
    if (w % 4 == 0) return RoadClass::Tertiary;
    return RoadClass::Residential;
}

// Metres from the centreline to the kerb. Streets uses it for the tile test and Block to set the
// block back, so a wider street makes its blocks smaller.
double HalfStreetWidth(int64_t k) {
    switch (LineClass(k)) {
        case RoadClass::Secondary: return 7;
        case RoadClass::Tertiary: return 5.5;
        default: return 4;
    }
}

constexpr std::array<std::string_view, 16> kTrees{"Maple", "Oak", "Elm", "Birch", "Willow", "Cedar",
                                                  "Linden", "Chestnut", "Alder", "Rowan", "Hazel",
                                                  "Juniper", "Poplar", "Ash", "Beech", "Spruce"};
constexpr std::array<std::string_view, 16> kWords{"Mill", "Market", "Church", "Station", "Bridge", "Garden",
                                                  "Meadow", "River", "Hill", "Park", "Castle", "School",
                                                  "Harbour", "Orchard", "Brook", "Fox"};

// Separate bits of one hash choose the ending, the word list and the word. That makes 32 * 3 = 96
// names an axis, so names repeat across the world, while one line keeps its name along its whole
// length.
std::string StreetName(int axis, int64_t k) {
    const uint64_t h = Hash(static_cast<uint64_t>(axis), static_cast<uint64_t>(Wrap(k)), 2);
    static constexpr std::array<std::string_view, 3> kX{"Street", "Road", "Lane"};
    static constexpr std::array<std::string_view, 3> kY{"Avenue", "Way", "Row"};
    const auto first = (h >> 8) % 2 ? kTrees[(h >> 16) % kTrees.size()] : kWords[(h >> 16) % kWords.size()];
    return fmt::format("{} {}", first, axis == 0 ? kX[h % 3] : kY[h % 3]);
}

struct Place {
    std::string_view category;
    std::string_view label;
};
// Entries are picked by index, so reordering or resizing the table changes the places in existing
// towns.
constexpr std::array<Place, 16> kPlaces{{{"amenity=cafe", "Café"},
                                         {"shop=bakery", "Bakery"},
                                         {"amenity=restaurant", "Kitchen"},
                                         {"shop=books", "Books"},
                                         {"amenity=library", "Library"},
                                         {"tourism=museum", "Museum"},
                                         {"amenity=pharmacy", "Pharmacy"},
                                         {"shop=florist", "Flowers"},
                                         {"amenity=pub", "Tavern"},
                                         {"shop=greengrocer", "Greengrocer"},
                                         {"amenity=ice_cream", "Ice Cream"},
                                         {"tourism=gallery", "Gallery"},
                                         {"amenity=theatre", "Theatre"},
                                         {"shop=toys", "Toys"},
                                         {"amenity=cinema", "Cinema"},
                                         {"shop=bicycle", "Bikes"}}};

// Counter-clockwise from the south-west corner, with the first point repeated to close the ring.
Ring Rect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Each of the 12 points lies at 80 to 100 % of the radii, so the shape never leaves the ellipse it
// is given. It takes 12 draws from the block's generator.
Ring Blob(Pcg& rng, double cx, double cy, double rx, double ry) {
    Ring r;
    constexpr int kPoints = 12;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2 * std::numbers::pi * i / kPoints;
        const double f = Uniform(rng, 0.8, 1.0);
        r.push_back({cx + std::cos(a) * rx * f, cy + std::sin(a) * ry * f});
    }
    r.push_back(r.front());
    return r;
}

struct Box {
    double x0, y0, x1, y1;
    // Shared edges count as touching, so a street or block on a tile border can appear in both
    // tiles.
    bool Touches(const Box& o) const { return x0 <= o.x1 && x1 >= o.x0 && y0 <= o.y1 && y1 >= o.y0; }
};

// Serves one tile once: Build moves the result out and leaves the builder spent.
class TownBuilder {
public:
    explicit TownBuilder(TileId tile) {
        _out.tile = tile;
        const double size = tile.mercatorSize();
        // Tile rows count down from the north while Mercator y grows northwards, so row y + 1
        // gives the lower bound.
        _tile = {-kHalf + tile.x * size, kHalf - (tile.y + 1) * size, -kHalf + (tile.x + 1) * size,
                 kHalf - tile.y * size};
        _kx0 = static_cast<int64_t>(std::floor((_tile.x0 + kHalf) / kPitch)) - 1;
        _kx1 = static_cast<int64_t>(std::floor((_tile.x1 + kHalf) / kPitch)) + 1;
        // Rows stop at the top and bottom of the world, while columns may run past either side and
        // wrap.
        _ky0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor((_tile.y0 + kHalf) / kPitch)) - 1);
        _ky1 = std::min<int64_t>(kLinesPerAxis, static_cast<int64_t>(std::floor((_tile.y1 + kHalf) / kPitch)) + 1);
    }

    TileFeatures Build() {
        Streets();
        for (int64_t cx = _kx0; cx < _kx1; ++cx)
            for (int64_t cy = _ky0; cy < _ky1; ++cy) Block(cx, cy);
        // Over the limit, the places added last are dropped, which are those of the easternmost
        // blocks.
        if (_out.pois.size() > kMaxPoisPerTile) _out.pois.resize(kMaxPoisPerTile);
        return std::move(_out);
    }

private:
    // Each line is cut into one segment per block. Ends are computed from the crossing line's
    // position, so both directions share exactly the same corner points. Segments are not clipped
    // to the tile.
    void Streets() {
        for (int64_t kx = _kx0; kx <= _kx1; ++kx) {
            const double x = LinePos(0, kx);
            for (int64_t ky = _ky0; ky < _ky1; ++ky) {
                const double ya = LinePos(1, ky), yb = LinePos(1, ky + 1), w = HalfStreetWidth(kx);
                if (!Box{x - w, ya, x + w, yb}.Touches(_tile)) continue;
                _out.roads.push_back({LineClass(kx), {{x, ya}, {x, yb}}, StreetName(0, kx)});
            }
        }
        for (int64_t ky = _ky0; ky <= _ky1; ++ky) {
            const double y = LinePos(1, ky);
            for (int64_t kx = _kx0; kx < _kx1; ++kx) {
                const double xa = LinePos(0, kx), xb = LinePos(0, kx + 1), w = HalfStreetWidth(ky);
                if (!Box{xa, y - w, xb, y + w}.Touches(_tile)) continue;
                _out.roads.push_back({LineClass(ky), {{xa, y}, {xb, y}}, StreetName(1, ky)});
            }
        }
    }

    void Poi(std::string key, std::string name, std::string_view category, MercatorPoint at) {
        // West and north edges belong to the tile, east and south ones do not, so a place on a
        // border between two tiles is listed by just one of them.
        if (at.x < _tile.x0 || at.x >= _tile.x1 || at.y <= _tile.y0 || at.y > _tile.y1) return;
        _out.pois.push_back({std::move(key), std::move(name), std::string(category), at});
    }

    void Block(int64_t cx, int64_t cy) {
        // The area left between four street lines after half of each street and a sidewalk.
        // Between residential streets 102 m apart that is 102 - 2 * 4 - 2 * 3 = 88 m.
        const Box block{LinePos(0, cx) + HalfStreetWidth(cx) + kSidewalk, LinePos(1, cy) + HalfStreetWidth(cy) + kSidewalk,
                        LinePos(0, cx + 1) - HalfStreetWidth(cx + 1) - kSidewalk,
                        LinePos(1, cy + 1) - HalfStreetWidth(cy + 1) - kSidewalk};
        if (!block.Touches(_tile)) return;
        const int64_t wx = Wrap(cx);
        // The wrapped column gives a block the same seed on either side of the date line. The row
        // needs no wrapping, as the constructor clamps it.
        auto rng = Pcg::FromHash(Hash(static_cast<uint64_t>(wx), static_cast<uint64_t>(cy), 7));
        const std::string keyBase = fmt::format("proc:{}_{}", wx, cy);
        const auto tree = kTrees[Below(rng, kTrees.size())];
        const double midX = (block.x0 + block.x1) / 2, midY = (block.y0 + block.y1) / 2;
        const double w = block.x1 - block.x0, h = block.y1 - block.y0;
        // Of the 100 values, 0 to 6 make a park, 7 and 8 a lake, 9 and 10 a sports ground, and the
        // other 89 a built block.
        const uint32_t kind = Below(rng, 100);
        if (kind < 7) {  // a park, sometimes with a pond, crossed by a path
            _out.areas.push_back({AreaKind::Park, {Rect(block.x0, block.y0, block.x1, block.y1), {}}});
            _out.roads.push_back({RoadClass::Footway, {{block.x0, block.y0}, {block.x1, block.y1}}});
            // The pond sits in the north-west part, clear of the path that runs from the
            // south-west to the north-east corner.
            if (Below(rng, 2) == 0)
                _out.areas.push_back({AreaKind::Water, {Blob(rng, midX - w / 5, midY + h / 5, w / 6, h / 6), {}}});
            Poi(keyBase + "_0", fmt::format("{} Park", tree), "leisure=park", {midX, midY});
            return;
        }
        if (kind < 9) {  // a small lake in a meadow
            _out.areas.push_back({AreaKind::Grass, {Rect(block.x0, block.y0, block.x1, block.y1), {}}});
            _out.areas.push_back({AreaKind::Water, {Blob(rng, midX, midY, w * 0.42, h * 0.42), {}}});
            return;
        }
        if (kind < 11) {  // a sports ground
            _out.areas.push_back({AreaKind::Pitch, {Rect(block.x0, block.y0, block.x1, block.y1), {}}});
            Poi(keyBase + "_0", fmt::format("{} Sports Ground", tree), "leisure=sports_centre", {midX, midY});
            return;
        }
        const bool commercial = Below(rng, 3) == 0;
        _out.areas.push_back({commercial ? AreaKind::Commercial : AreaKind::Residential,
                              {Rect(block.x0, block.y0, block.x1, block.y1), {}}});
        auto levels = [&] { return static_cast<float>(commercial ? 2 + Below(rng, 6) : 1 + Below(rng, 4)); };
        int index = 0;
        auto building = [&](Polygon footprint, MercatorPoint centre) {
            // One to four levels give 4, 7, 10 or 13 m, so outside commercial blocks only four
            // levels exceed 10 and become Apartments.
            const float height = levels() * 3.0f + 1.0f;
            const BuildingUse use = commercial ? BuildingUse::Commercial : height > 10 ? BuildingUse::Apartments : BuildingUse::House;
            _out.buildings.push_back({std::move(footprint), height, 0, use});
            // Every building takes a number, with or without a place, and even when Poi drops the
            // place as outside the tile. The keys are therefore the same from every tile.
            const int i = index++;
            if (Below(rng, 9) == 0) {
                // Drawn in its own statement so that it precedes the tree name. Two draws among
                // the arguments of one call would have no fixed order.
                const Place& place = kPlaces[Below(rng, kPlaces.size())];
                Poi(fmt::format("{}_{}", keyBase, i), fmt::format("{} {}", kTrees[Below(rng, kTrees.size())], place.label),
                    place.category, centre);
            }
        };
        if (w > 50 && h > 50 && Below(rng, 6) == 0) {  // a perimeter block round a courtyard
            const double inset = 2, ring = 14;
            Polygon p{Rect(block.x0 + inset, block.y0 + inset, block.x1 - inset, block.y1 - inset),
                      {Rect(block.x0 + ring, block.y0 + ring, block.x1 - ring, block.y1 - ring)}};
            // Rect winds counter-clockwise, so the courtyard is reversed to run opposite to the
            // outer ring.
            std::reverse(p.holes[0].begin(), p.holes[0].end());
            // The place goes 7 m inside the south edge, within the south wing; the middle of the
            // block would fall in the courtyard.
            building(std::move(p), {midX, block.y0 + ring / 2});
            return;
        }
        // Two rows of lots facing the streets to the south and north (one in a narrow block).
        const int rows = h > 34 ? 2 : 1;
        for (int row = 0; row < rows; ++row) {
            // The cap keeps two rows from meeting: each is at most half the block less 3 m, which
            // leaves at least 6 m between them.
            const double depth = std::min(Uniform(rng, 10, 18), h / rows - 3);
            if (depth < 5) break;
            const double ya = row == 0 ? block.y0 : block.y1 - depth, yb = ya + depth;
            for (double x = block.x0; x < block.x1 - 8;) {
                const double lot = std::min(Uniform(rng, 12, 24), block.x1 - x);
                // One lot in eight stays empty.
                if (Below(rng, 8) != 0 && lot > 6) {
                    // A margin of 1 m on each side keeps neighbours 2 m apart: a lot of 18 by 14 m
                    // holds a building of 16 by 12 m.
                    Polygon p{Rect(x + 1, ya + 1, x + lot - 1, yb - 1), {}};
                    building(std::move(p), {x + lot / 2, (ya + yb) / 2});
                }
                x += lot;
            }
        }
    }

    TileFeatures _out;
    Box _tile{};
    // Street lines run from the first to the last index inclusive; blocks stop one short, as block
    // k lies between lines k and k + 1.
    int64_t _kx0 = 0, _kx1 = 0, _ky0 = 0, _ky1 = 0;
};

class ProceduralSource final : public MapSource {
public:
    std::string name() const override { return "procedural"; }
    bool Covers(GeoCoordinate c) const override { return IsValidCoordinate(c); }
    engine::Result<TileFeatures> LoadTile(TileId tile) const override {
        // TownTile does not check its argument, so bad tiles and other zooms are turned away here.
        if (!tile.valid() || tile.zoom != kTileZoom)
            return engine::Result<TileFeatures>::Fail(fmt::format("procedural town: no such tile {}", tile.name()));
        return TownTile(tile);
    }
};
}  // namespace

TileFeatures TownTile(TileId tile) { return TownBuilder(tile).Build(); }

}  // namespace mapkit::procedural

namespace mapkit {
std::shared_ptr<MapSource> MakeProceduralSource() { return std::make_shared<procedural::ProceduralSource>(); }
}  // namespace mapkit
