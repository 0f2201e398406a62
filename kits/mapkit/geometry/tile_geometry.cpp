/*
 * Builds the coloured meshes, building occluders, points of interest and labels of one map tile
 * from its features. Build creates a short-lived Impl whose run method moves each shape to
 * coordinates about the tile's centre, repairs and clips it with GEOS, triangulates it and appends
 * it to the mesh of its layer. Streets and streams are first widened into ribbons, and buildings
 * get walls from the same clipped shape as their roof. Shapes stay in Web Mercator metres until
 * toScene applies the scale, so widths given in ground metres are divided by it first. The GEOS
 * context and buffer settings belong to the builder and are reused between builds.
 */
#include "kits/mapkit/geometry/tile_geometry.h"

#include "engine/random/hash.h"
#include "engine/text/enum_name.h"
#include "kits/mapkit/geometry/tile_labels.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <utility>

namespace mapkit {

const char* TileLayerName(TileLayer layer) {
    static constexpr std::array<const char*, kTileLayerCount> kNames{"Ground", "Roads", "Water", "Buildings"};
    return engine::EnumName(layer, kNames);
}

// Width in ground metres, colour and height above the ground. The heights rise by 0.05 per class,
// so at a crossing the higher class covers the lower one without flicker, and the lowest, 0.50,
// still clears the water at 0.42.
RoadStyle StyleOf(RoadClass c) {
    switch (c) {
    case RoadClass::Footway: return {2.5f, {0.86f, 0.84f, 0.79f, 1}, 0.50f};
    case RoadClass::Track: return {3, {0.74f, 0.66f, 0.54f, 1}, 0.55f};
    case RoadClass::Service: return {4.5f, {0.70f, 0.70f, 0.72f, 1}, 0.60f};
    case RoadClass::Residential: return {7, {0.64f, 0.64f, 0.66f, 1}, 0.65f};
    case RoadClass::Tertiary: return {8.5f, {0.60f, 0.60f, 0.62f, 1}, 0.70f};
    case RoadClass::Secondary: return {10, {0.57f, 0.57f, 0.59f, 1}, 0.75f};
    case RoadClass::Primary: return {12, {0.53f, 0.53f, 0.56f, 1}, 0.80f};
    case RoadClass::Railway: return {3.5f, {0.46f, 0.42f, 0.42f, 1}, 0.85f};
    }
    // Reached only by a value outside the enum, for example one cast from a bad number.
    return {6, {0.6f, 0.6f, 0.6f, 1}, 0.6f};
}

engine::Color AreaColor(AreaKind k) {
    switch (k) {
    case AreaKind::Water: return {0.42f, 0.66f, 0.90f, 1};
    case AreaKind::Park: return {0.56f, 0.78f, 0.45f, 1};
    case AreaKind::Grass: return {0.67f, 0.83f, 0.52f, 1};
    case AreaKind::Forest: return {0.36f, 0.60f, 0.34f, 1};
    case AreaKind::Farmland: return {0.86f, 0.87f, 0.63f, 1};
    case AreaKind::Pitch: return {0.47f, 0.74f, 0.53f, 1};
    case AreaKind::Residential: return {0.89f, 0.88f, 0.84f, 1};
    case AreaKind::Commercial: return {0.92f, 0.86f, 0.80f, 1};
    case AreaKind::Industrial: return {0.86f, 0.83f, 0.87f, 1};
    case AreaKind::Sand: return {0.95f, 0.90f, 0.70f, 1};
    case AreaKind::Cemetery: return {0.63f, 0.75f, 0.59f, 1};
    case AreaKind::Parking: return {0.80f, 0.80f, 0.82f, 1};
    case AreaKind::Square: return {0.88f, 0.85f, 0.80f, 1};
    }
    return {0.8f, 0.8f, 0.8f, 1};
}

namespace {
using engine::Color;
using engine::Vector3;

// The land between features.
constexpr Color kLandColor{0.84f, 0.87f, 0.74f, 1};
// Just above the scene's own land plane.
constexpr float kLandLift = 0.02f;
constexpr float kWaterLift = 0.40f;
// Slightly above water areas, so a river's ribbon running through its own water polygon does not
// share a plane with it, and below the lowest road.
constexpr float kWaterwayLift = 0.42f;
// A quarter turn at a bend is drawn with two segments; more would smooth the bends but add
// triangles to each ribbon.
constexpr int kQuadrantSegments = 2;

// Lower kinds lie under higher ones where areas overlap (a park inside a residential area).
float AreaLift(AreaKind k) {
    // Each kind its own height, far enough apart for the depth buffer at orbit distance.
    switch (k) {
    // The heights climb in steps of 0.03 from here up to water at 0.40: a park at 0.22 shows on
    // top of the residential area at 0.04 that surrounds it. They also give the drawing order in
    // run, so a new kind needs its own value between the land at 0.02 and the roads at 0.50.
    case AreaKind::Residential: return 0.04f;
    case AreaKind::Commercial: return 0.07f;
    case AreaKind::Industrial: return 0.10f;
    case AreaKind::Farmland: return 0.13f;
    case AreaKind::Grass: return 0.16f;
    case AreaKind::Forest: return 0.19f;
    case AreaKind::Park: return 0.22f;
    case AreaKind::Cemetery: return 0.25f;
    case AreaKind::Sand: return 0.28f;
    case AreaKind::Parking: return 0.31f;
    case AreaKind::Pitch: return 0.34f;
    case AreaKind::Square: return 0.37f;
    case AreaKind::Water: return kWaterLift;
    }
    return 0.1f;
}

// Drops GEOS's notices and errors. Failures are noticed through null results and return codes
// instead, which the callers below check.
void silentHandler(const char*, void*) {}

Color Scaled(Color c, float k) { return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), 1}; }

// The same number for the same building every run: from its first corner.
uint64_t BuildingHash(const Building& b) {
    // Uses absolute Mercator metres, rounded to tenths, not coordinates about the tile: a building
    // cut by a tile edge gets the same tones on both sides as long as both tiles list the same
    // first corner. An empty outline hashes as the point 0, 0.
    const MercatorPoint p = b.footprint.outer.empty() ? MercatorPoint{} : b.footprint.outer.front();
    return engine::Mix64(static_cast<uint64_t>(std::llround(p.x * 10)) * engine::kGoldenGamma ^
                         static_cast<uint64_t>(std::llround(p.y * 10)));
}
}  // namespace

BuildingColors BuildingColorsOf(const Building& b) {
    // Plastered walls of a few tones; roofs of tile, slate and flat grey, as an Alpine town.
    static constexpr Color kWalls[] = {{0.96f, 0.93f, 0.87f, 1}, {0.94f, 0.91f, 0.84f, 1}, {0.92f, 0.92f, 0.90f, 1},
                                       {0.95f, 0.89f, 0.80f, 1}};
    static constexpr Color kTiles[] = {{0.72f, 0.45f, 0.38f, 1}, {0.64f, 0.40f, 0.34f, 1}, {0.58f, 0.44f, 0.38f, 1},
                                       {0.76f, 0.52f, 0.42f, 1}};
    static constexpr Color kFlat[] = {{0.62f, 0.62f, 0.63f, 1}, {0.56f, 0.57f, 0.58f, 1}, {0.68f, 0.66f, 0.63f, 1}};
    const uint64_t h = BuildingHash(b);
    // Runs from 0.94 up to just under 1. A remainder of 500 gives 0.97 for the roof, while the
    // wall factor 0.97 + 0.03 * 0.97 is 0.9991, so roofs vary visibly and walls hardly at all.
    const float shade = 0.94f + 0.06f * static_cast<float>((h >> 40) % 1000) / 1000.0f;
    // Wall, roof and the flat-roof choice below read different bits of the hash, so they vary
    // independently of one another.
    Color wall = kWalls[h % 4], roof = kTiles[(h >> 8) % 4];
    switch (b.use) {
    case BuildingUse::House: break;
    case BuildingUse::Farm: wall = {0.86f, 0.76f, 0.62f, 1}; break;  // timber
    // An odd value takes a flat roof and an even one keeps the tile picked above, so about half of
    // the apartment blocks are flat.
    case BuildingUse::Apartments: roof = (h >> 16) % 2 ? kFlat[(h >> 8) % 3] : roof; break;
    case BuildingUse::Commercial: wall = {0.90f, 0.91f, 0.93f, 1}, roof = kFlat[(h >> 8) % 3]; break;
    case BuildingUse::Industrial: wall = {0.82f, 0.82f, 0.84f, 1}, roof = {0.55f, 0.58f, 0.62f, 1}; break;
    case BuildingUse::Civic: wall = {0.95f, 0.89f, 0.76f, 1}, roof = {0.42f, 0.55f, 0.52f, 1}; break;  // copper
    case BuildingUse::Religious: wall = {0.93f, 0.91f, 0.86f, 1}, roof = {0.38f, 0.40f, 0.45f, 1}; break;  // slate
    case BuildingUse::Other:
        if ((h >> 16) % 3 == 0) roof = kFlat[(h >> 8) % 3];  // town-centre blocks: many flat roofs
        break;
    }
    // The marker has its top byte set, which no 0xRRGGBB value has, so a roof tagged black
    // (0x000000) still counts as tagged.
    if (b.roofColour != kNoRoofColour) {
        // As tagged, a little towards grey so a pure colour does not glare on the map.
        const auto channel = [&](int shift) { return static_cast<float>((b.roofColour >> shift) & 0xFF) / 255.0f; };
        const Color tagged{channel(16), channel(8), channel(0), 1};
        // Pure red, 1, 0, 0, becomes 0.93, 0.08, 0.08 before the shade is applied.
        roof = {tagged.r * 0.85f + 0.08f, tagged.g * 0.85f + 0.08f, tagged.b * 0.85f + 0.08f, 1};
    }
    return {Scaled(wall, 0.97f + 0.03f * shade), Scaled(roof, shade)};
}

namespace {

struct Box {
    double minX, minY, maxX, maxY;
    bool contains(const Box& o) const { return o.minX >= minX && o.maxX <= maxX && o.minY >= minY && o.maxY <= maxY; }
    // Boxes that merely touch are not disjoint; such shapes go on to clipping, which then leaves
    // nothing with an area.
    bool disjoint(const Box& o) const { return o.minX > maxX || o.maxX < minX || o.minY > maxY || o.maxY < minY; }
    Box grown(double d) const { return {minX - d, minY - d, maxX + d, maxY + d}; }
};

// Owns one GEOS geometry.
class Geom {
public:
    Geom() = default;
    Geom(GEOSContextHandle_t h, GEOSGeometry* g) : h_(h), g_(g) {}
    // The source gives up its pointer, so the geometry is destroyed exactly once.
    Geom(Geom&& o) noexcept : h_(o.h_), g_(std::exchange(o.g_, nullptr)) {}
    // The right-hand side is complete before the old geometry is destroyed, which is why the code
    // below can write g = Geom(h, f(g.get())) and still read the old shape.
    Geom& operator=(Geom&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            g_ = std::exchange(o.g_, nullptr);
        }
        return *this;
    }
    ~Geom() { reset(); }
    GEOSGeometry* get() const { return g_; }
    GEOSGeometry* release() { return std::exchange(g_, nullptr); }
    explicit operator bool() const { return g_ != nullptr; }
    void reset() {
        // GEOS frees a geometry through a context handle, so a Geom must not outlive the context
        // it was made with.
        if (g_) GEOSGeom_destroy_r(h_, g_);
        g_ = nullptr;
    }

private:
    GEOSContextHandle_t h_ = nullptr;
    GEOSGeometry* g_ = nullptr;
};

// A flat quad a, b, c, d (in order around it) facing along `normal`: four shared corners.
void addQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color color) {
    // The corners are new vertices, not shared with neighbouring quads, because each wall needs
    // its own normal and a sharp edge.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
    m.colors.insert(m.colors.end(), {color, color, color, color});
    // The winding follows from the wanted normal, so callers may list the corners in either
    // direction around the quad. The front face is the side from which cross(b - a, c - a) points
    // at the viewer.
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0)
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.triangles.insert(m.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

// The state of one build. It refers to the features and the result without owning them, so it must
// not outlive the Build call that made it.
struct TileGeometryBuilder::Impl {
    GEOSContextHandle_t h;
    GEOSBufferParams* bufferParams;
    const TileFeatures& features;
    double scale;
    TileMeshes& out;
    // Mercator values reach about 20 million metres, where a float can only step by 2 metres.
    // Subtracting the centre in double first keeps the corners exact enough for the float meshes.
    double cx = 0, cy = 0;  // tile centre, Web Mercator metres
    Box tile{};              // the tile in metres about its centre
    // Scratch space that load, occluder and walls each overwrite; finish reading it before calling
    // another of them or anything that loads a ring.
    std::vector<double> coords;

    Vector3 toScene(double x, double y, float height) const {
        return {static_cast<float>(x * scale), height, static_cast<float>(y * scale)};
    }

    // Local coordinates of a point list into `coords` (x, y pairs); its box in `box`.
    void load(const std::vector<MercatorPoint>& points, bool close, Box& box) {
        coords.clear();
        // Starts inside out so the first point sets all four sides. An empty list leaves it that
        // way, and disjoint then reports it as outside the tile.
        box = {1e300, 1e300, -1e300, -1e300};
        for (const auto& p : points) {
            double x = p.x - cx, y = p.y - cy;
            coords.push_back(x);
            coords.push_back(y);
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
        // GEOS accepts only closed rings, so the first point is repeated when the source left it
        // out.
        if (close && points.size() > 1 &&
            (points.front().x != points.back().x || points.front().y != points.back().y)) {
            coords.push_back(coords[0]);
            coords.push_back(coords[1]);
        }
    }

    GEOSGeometry* ring(const Ring& r, Box& box) {
        load(r, true, box);
        // Eight numbers are four points, a triangle plus its closing point, the least that can
        // enclose an area.
        if (coords.size() < 8) return nullptr;
        auto* seq = GEOSCoordSeq_copyFromBuffer_r(h, coords.data(), static_cast<unsigned>(coords.size() / 2), 0, 0);
        // The ring takes over the coordinate sequence, so it is not freed here.
        return seq ? GEOSGeom_createLinearRing_r(h, seq) : nullptr;
    }

    // The polygon in local metres, or empty when it is degenerate or wholly outside the tile.
    Geom polygon(const Polygon& p, Box& box) {
        GEOSGeometry* shell = ring(p.outer, box);
        if (!shell) return {};
        // Testing the outer ring's box is enough, since holes lie within it, and it spares
        // building holes for shapes that are thrown away. The shell has no owner yet at this point
        // and has to be destroyed by hand.
        if (tile.disjoint(box)) {
            GEOSGeom_destroy_r(h, shell);
            return {};
        }
        std::vector<GEOSGeometry*> holes;
        for (const auto& hole : p.holes) {
            Box hb;
            // A degenerate hole is left out and the polygon is kept without it.
            if (auto* g = ring(hole, hb)) holes.push_back(g);
        }
        // The new polygon takes over the shell and the holes; only the array of pointers stays
        // with the vector.
        auto* g = GEOSGeom_createPolygon_r(h, shell, holes.data(), static_cast<unsigned>(holes.size()));
        return {h, g};
    }

    // Only the polygons of a geometry (repair and clipping can leave lines and points).
    Geom polygonal(Geom g) {
        int type = GEOSGeomTypeId_r(h, g.get());
        // The usual case hands the same geometry back without copying.
        if (type == GEOS_POLYGON || type == GEOS_MULTIPOLYGON) return g;
        std::vector<GEOSGeometry*> parts;
        int n = GEOSGetNumGeometries_r(h, g.get());
        for (int i = 0; i < n; ++i) {
            const GEOSGeometry* part = GEOSGetGeometryN_r(h, g.get(), i);
            int t = GEOSGeomTypeId_r(h, part);
            if (t == GEOS_POLYGON) {
                // The parts still belong to g, which is destroyed on return, so the new collection
                // needs copies of its own.
                parts.push_back(GEOSGeom_clone_r(h, part));
            } else if (t == GEOS_MULTIPOLYGON) {
                for (int j = 0; j < GEOSGetNumGeometries_r(h, part); ++j)
                    parts.push_back(GEOSGeom_clone_r(h, GEOSGetGeometryN_r(h, part, j)));
            }
        }
        if (parts.empty()) return {};
        return {h, GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size()))};
    }

    // Valid, clipped to the tile, polygons only; empty when nothing of it lies in the tile.
    Geom prepare(Geom g, const Box& box, bool knownValid) {
        if (!g) return {};
        // Repair comes before clipping, because GEOS's results on self-crossing input are not
        // reliable. A failed check returns 2, not 1, and is treated like an invalid shape.
        if (!knownValid && GEOSisValid_r(h, g.get()) != 1) {
            ++out.counts.repairedPolygons;
            g = Geom(h, GEOSMakeValid_r(h, g.get()));
            if (g) g = polygonal(std::move(g));
            if (!g) {
                // Nothing with an area is left (a ring folded onto a line).
                ++out.counts.skippedPolygons;
                return {};
            }
        }
        // A shape wholly inside the tile skips the clipping. For the others, clipping can leave
        // bare lines or points where the shape only touches the border, and polygonal removes
        // them.
        if (!tile.contains(box)) {
            g = Geom(h, GEOSClipByRect_r(h, g.get(), tile.minX, tile.minY, tile.maxX, tile.maxY));
            if (!g) return {};
            g = polygonal(std::move(g));
            if (!g) return {};
        }
        if (GEOSisEmpty_r(h, g.get()) == 1) return {};
        return g;
    }

    // Shared corners of one fill: each distinct point is one vertex.
    struct PointHash {
        size_t operator()(const std::pair<double, double>& p) const {
            // Multiplying one half first keeps mirrored points such as (3, 5) and (5, 3) from
            // hashing alike.
            return std::hash<double>()(p.first) * 1000003u ^ std::hash<double>()(p.second);
        }
    };
    // Maps a point to its vertex index in the mesh being filled. It is valid for a single fill,
    // because height, colour and mesh change with the next one.
    std::unordered_map<std::pair<double, double>, uint32_t, PointHash> corners;

    uint32_t corner(MeshData& mesh, double x, double y, float height, Color color) {
        // The index offered is the current vertex count, which is right only because a fresh entry
        // pushes exactly one vertex straight after. A known point keeps its old index.
        auto [it, fresh] = corners.try_emplace({x, y}, static_cast<uint32_t>(mesh.vertices.size()));
        if (fresh) {
            mesh.vertices.push_back(toScene(x, y, height));
            mesh.normals.push_back({0, 1, 0});
            mesh.colors.push_back(color);
        }
        return it->second;
    }

    // Upward triangles of a polygonal geometry at `height`; false when none came out.
    bool fill(const GEOSGeometry* g, MeshData& mesh, float height, Color color) {
        // The constrained triangulation keeps the polygon's edges and holes, so no triangle spans
        // a courtyard. The result is a collection with one small polygon per triangle.
        Geom tris(h, GEOSConstrainedDelaunayTriangulation_r(h, g));
        if (!tris) return false;
        int n = GEOSGetNumGeometries_r(h, tris.get());
        double xy[8];
        int made = 0;
        // Without this, a corner shared with an earlier shape would reuse a vertex of another
        // height, colour or even mesh.
        corners.clear();
        for (int i = 0; i < n; ++i) {
            const GEOSGeometry* t = GEOSGetGeometryN_r(h, tris.get(), i);
            const GEOSGeometry* r = GEOSGetExteriorRing_r(h, t);
            const GEOSCoordSequence* seq = r ? GEOSGeom_getCoordSeq_r(h, r) : nullptr;
            unsigned size = 0;
            // A triangle's ring has four points, the last repeating the first. The check also
            // protects xy, which has room for exactly those eight numbers.
            if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &size) || size != 4) continue;
            GEOSCoordSeq_copyToBuffer_r(h, seq, xy, 0, 0);
            // Facing up means clockwise in east-north coordinates.
            const double turn = (xy[2] - xy[0]) * (xy[5] - xy[1]) - (xy[3] - xy[1]) * (xy[4] - xy[0]);
            if (turn == 0) continue;
            const int b = turn > 0 ? 4 : 2, c = turn > 0 ? 2 : 4;
            uint32_t i0 = corner(mesh, xy[0], xy[1], height, color);
            uint32_t i1 = corner(mesh, xy[b], xy[b + 1], height, color);
            uint32_t i2 = corner(mesh, xy[c], xy[c + 1], height, color);
            mesh.triangles.insert(mesh.triangles.end(), {i0, i1, i2});
            ++made;
        }
        return made > 0;
    }

    // Fills a polygon; counts it as skipped (and says why) when it cannot be triangulated.
    bool area(const Polygon& p, MeshData& mesh, float height, Color color, Geom* keep = nullptr) {
        Box box;
        Geom g = polygon(p, box);
        if (!g) return false;
        // Only polygons that reach the triangulation and yield nothing are counted as skipped
        // below; prepare counts the ones it could not repair, and shapes outside the tile are not
        // counted.
        g = prepare(std::move(g), box, false);
        if (!g) return false;
        if (!fill(g.get(), mesh, height, color)) {
            ++out.counts.skippedPolygons;
            return false;
        }
        // Hands the repaired and clipped shape to the caller, so that walls and occluders match
        // the roof's outline exactly.
        if (keep) *keep = std::move(g);
        return true;
    }

    Geom ribbon(const Polyline& line, double halfWidth) {
        if (line.size() < 2) return {};
        Box box;
        load(line, false, box);
        // The line itself may run just outside the tile while its edge reaches in, so the tile is
        // widened by half the ribbon before the test.
        if (tile.grown(halfWidth).disjoint(box)) return {};
        auto* seq = GEOSCoordSeq_copyFromBuffer_r(h, coords.data(), static_cast<unsigned>(coords.size() / 2), 0, 0);
        if (!seq) return {};
        Geom l(h, GEOSGeom_createLineString_r(h, seq));
        if (!l) return {};
        Geom b(h, GEOSBufferWithParams_r(h, l.get(), bufferParams, halfWidth));
        if (!b) return {};
        // A buffer result is already a valid polygon, so the costly check is skipped and ribbons
        // never add to the repaired count.
        return prepare(std::move(b), box.grown(halfWidth), true);
    }

    bool onBorder(double ax, double ay, double bx, double by) const {
        constexpr double e = 1e-6;
        // Both ends must lie on the same side of the tile. A wall that merely ends at the border
        // has one end inside and is kept.
        auto same = [&](double a, double b, double v) { return std::abs(a - v) < e && std::abs(b - v) < e; };
        return same(ax, bx, tile.minX) || same(ax, bx, tile.maxX) || same(ay, by, tile.minY) || same(ay, by, tile.maxY);
    }

    // Each part's box and outer ring, for hiding the street names behind the building.
    void occluder(const GEOSGeometry* g, float top) {
        if (!g) return;
        // A single polygon counts as one part and is returned as its own part 0, so this loop
        // serves polygons and multipolygons alike.
        const int parts = GEOSGetNumGeometries_r(h, g);
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* ringGeom = GEOSGetExteriorRing_r(h, GEOSGetGeometryN_r(h, g, i));
            const GEOSCoordSequence* seq = ringGeom ? GEOSGeom_getCoordSeq_r(h, ringGeom) : nullptr;
            unsigned size = 0;
            if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &size) || size < 4) continue;
            coords.resize(size * 2);
            GEOSCoordSeq_copyToBuffer_r(h, seq, coords.data(), 0, 0);
            BuildingBox box{1e30f, 1e30f, -1e30f, -1e30f, top, {}};
            box.outline.reserve(size - 1);
            // Stops before the last point, which repeats the first; the outline is stored open.
            // Holes are not recorded, so a courtyard hides names as if it were built over.
            for (unsigned k = 0; k + 1 < size; ++k) {
                const Vector3 p = toScene(coords[2 * k], coords[2 * k + 1], 0);
                box.outline.push_back({p.x, p.z});
                box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
                box.z0 = std::min(box.z0, p.z), box.z1 = std::max(box.z1, p.z);
            }
            out.occluders.push_back(std::move(box));
        }
    }

    // A point inside the polygon (repaired if need be), about the tile's centre.
    std::optional<MercatorPoint> innerPoint(const Polygon& p) {
        Box box;
        GEOSGeometry* shell = ring(p.outer, box);
        if (!shell) return std::nullopt;
        std::vector<GEOSGeometry*> holes;
        for (const auto& hole : p.holes) {
            Box hb;
            if (auto* g = ring(hole, hb)) holes.push_back(g);
        }
        // The polygon is neither tested against the tile nor clipped, so the point found may lie
        // outside the tile.
        Geom g(h, GEOSGeom_createPolygon_r(h, shell, holes.data(), static_cast<unsigned>(holes.size())));
        if (g && GEOSisValid_r(h, g.get()) != 1) g = Geom(h, GEOSMakeValid_r(h, g.get()));
        if (!g) return std::nullopt;
        // Unlike a centroid, which falls in the open part of a U-shaped square, this point lies on
        // the shape itself.
        Geom pt(h, GEOSPointOnSurface_r(h, g.get()));
        double x = 0, y = 0;
        if (!pt || GEOSisEmpty_r(h, pt.get()) == 1 || !GEOSGeomGetX_r(h, pt.get(), &x) || !GEOSGeomGetY_r(h, pt.get(), &y))
            return std::nullopt;
        return MercatorPoint{x, y};
    }

    void walls(const GEOSGeometry* ringGeom, bool hole, float bottom, float top, MeshData& mesh, Color color) {
        const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, ringGeom);
        unsigned size = 0;
        if (!seq || !GEOSCoordSeq_getSize_r(h, seq, &size) || size < 4) return;
        coords.resize(size * 2);
        GEOSCoordSeq_copyToBuffer_r(h, seq, coords.data(), 0, 0);
        // The shoelace sum gives twice the signed area, positive for a counter-clockwise ring. The
        // square (0,0), (1,0), (1,1), (0,1) sums to 2.
        double area2 = 0;
        for (unsigned i = 0; i + 1 < size; ++i)
            area2 += coords[2 * i] * coords[2 * i + 3] - coords[2 * i + 2] * coords[2 * i + 1];
        // Walk with the building on the left: the outer ring counter-clockwise, holes clockwise.
        const bool reverse = hole ? area2 > 0 : area2 < 0;
        for (unsigned k = 0; k + 1 < size; ++k) {
            // Both directions visit each edge once. For a ring of five stored points the reversed
            // walk goes 4 to 3, 3 to 2, 2 to 1 and 1 to 0.
            unsigned i = reverse ? size - 1 - k : k, j = reverse ? i - 1 : i + 1;
            double ax = coords[2 * i], ay = coords[2 * i + 1], bx = coords[2 * j], by = coords[2 * j + 1];
            if (onBorder(ax, ay, bx, by)) continue;  // the neighbour tile holds the rest of the building
            double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
            // Repeated points would otherwise divide by zero and put NaN into the normals.
            if (len < 1e-9) continue;
            // The right-hand side of the walking direction, which is outside. Walking east, dx = 1
            // and dy = 0, gives a normal pointing south, away from a building that lies to the
            // north.
            Vector3 n{static_cast<float>(dy / len), 0, static_cast<float>(-dx / len)};
            addQuad(mesh, toScene(ax, ay, bottom), toScene(bx, by, bottom), toScene(bx, by, top), toScene(ax, ay, top), n,
                    color);
        }
    }

    void building(const Building& b, MeshData& mesh) {
        float bottom = std::max(0.0f, b.minHeight);
        // A missing height, or one not above the bottom, falls back to the default storey height
        // on top of it: with minHeight 6 and height 4 the roof sits at 6 plus the default.
        float top = b.height > bottom ? b.height : bottom + kDefaultBuildingHeight;
        const BuildingColors colors = BuildingColorsOf(b);
        Geom g;
        // The roof comes first because it yields the clipped shape. If it fails or lies outside
        // the tile, no walls, occluder or count are added either.
        if (!area(b.footprint, mesh, top, colors.roof, &g)) return;
        occluder(g.get(), top);
        ++out.counts.buildings;
        const int parts = GEOSGetNumGeometries_r(h, g.get());
        for (int i = 0; i < parts; ++i) {
            const GEOSGeometry* poly = GEOSGetGeometryN_r(h, g.get(), i);
            walls(GEOSGetExteriorRing_r(h, poly), false, bottom, top, mesh, colors.wall);
            const int holes = GEOSGetNumInteriorRings_r(h, poly);
            // Holes get walls too, facing into the courtyard.
            for (int k = 0; k < holes; ++k) walls(GEOSGetInteriorRingN_r(h, poly, k), true, bottom, top, mesh, colors.wall);
        }
    }

    void run() {
        out.tile = features.tile;
        // The side is in Mercator metres, so the tile box, the loaded points and the ribbon widths
        // all share one unit until toScene.
        const double size = features.tile.mercatorSize();
        MercatorPoint c = ToMercator(features.tile.center());
        cx = c.x;
        cy = c.y;
        tile = {-size / 2, -size / 2, size / 2, size / 2};

        // Uppermost first and the bare land last: the renderer draws front to back, so the depth
        // test spares filling what lies underneath (a software renderer pays for every pixel).
        std::vector<const Area*> areas;
        for (const Area& a : features.areas) areas.push_back(&a);
        // Stable, so areas of the same kind keep the source's order and a tile comes out the same
        // on each build.
        std::stable_sort(areas.begin(), areas.end(),
                         [](const Area* a, const Area* b) { return AreaLift(a->kind) > AreaLift(b->kind); });
        for (const Area* ap : areas) {
            const Area& a = *ap;
            const bool water = a.kind == AreaKind::Water;
            // Water areas share a mesh with the waterways below; the other kinds share the ground
            // mesh with the land quad.
            MeshData& mesh = out.layer(water ? TileLayer::Water : TileLayer::Ground);
            if (area(a.shape, mesh, AreaLift(a.kind), AreaColor(a.kind))) ++out.counts.areas;
        }
        MeshData& water = out.layer(TileLayer::Water);
        for (const Waterway& w : features.waterways) {
            // Ground metres become Mercator metres by dividing by scale: a 3 metre stream at scale
            // 0.68 has a half width of about 2.2, which toScene shrinks back to 1.5. Widths below
            // 0.5 are raised to 0.5 so the ribbon does not vanish.
            Geom g = ribbon(w.line, std::max(0.5f, w.width) / 2 / scale);
            if (g && fill(g.get(), water, kWaterwayLift, AreaColor(AreaKind::Water))) ++out.counts.waterways;
        }
        MeshData& roads = out.layer(TileLayer::Roads);
        for (const Road& r : features.roads) {
            if (r.tunnel) continue;  // under ground: not seen from the street
            RoadStyle s = StyleOf(r.roadClass);
            Geom g = ribbon(r.line, s.width / 2 / scale);
            // Each bridge level adds 0.02, so a primary road on layer 2 lies at 0.84 instead of
            // 0.80. Negative layers count as 0, and levels above 5 add no more than 0.10.
            if (g && fill(g.get(), roads, s.lift + 0.02f * std::clamp<int>(r.layer, 0, 5), s.color)) ++out.counts.roads;
        }
        MeshData& buildings = out.layer(TileLayer::Buildings);
        for (const Building& b : features.buildings) building(b, buildings);

        for (const PointOfInterest& p : features.pois) {
            double x = p.position.x - cx, y = p.position.y - cy;
            // Half-open, so a place on a tile edge belongs to exactly one tile.
            if (x >= tile.minX && x < tile.maxX && y >= tile.minY && y < tile.maxY) out.pois.push_back(p);
        }
        out.counts.pois = static_cast<int>(out.pois.size());

        LabelInputs labels;
        labels.features = &features;
        // Points at the list filtered above, so labels are built only after it is complete and see
        // just this tile's own places.
        labels.pois = &out.pois;
        labels.scale = scale;
        labels.centreX = cx;
        labels.centreY = cy;
        labels.halfSize = size / 2;
        // The callback captures this Impl, so it can be called only while run is active, and each
        // call overwrites coords.
        labels.innerPoint = [this](const Polygon& p) { return innerPoint(p); };
        out.labels = BuildTileLabels(labels);
        out.counts.labels = static_cast<int>(out.labels.size());

        MeshData& ground = out.layer(TileLayer::Ground);
        const Vector3 up{0, 1, 0};
        // The corners run clockwise from the south-west, at 0.02, below the lowest area at 0.04.
        addQuad(ground, toScene(tile.minX, tile.minY, kLandLift), toScene(tile.minX, tile.maxY, kLandLift),
                toScene(tile.maxX, tile.maxY, kLandLift), toScene(tile.maxX, tile.minY, kLandLift), up, kLandColor);
    }
};

// Each builder has a context of its own. A GEOS context must not be used by two threads at once,
// so parallel builds need one builder per thread.
TileGeometryBuilder::TileGeometryBuilder() : ctx_(GEOS_init_r()) {
    GEOSContext_setNoticeMessageHandler_r(ctx_, silentHandler, nullptr);
    GEOSContext_setErrorMessageHandler_r(ctx_, silentHandler, nullptr);
    bufferParams_ = GEOSBufferParams_create_r(ctx_);
    GEOSBufferParams_setQuadrantSegments_r(ctx_, bufferParams_, kQuadrantSegments);
    // Square ends close the corner where two ways meet at a node; round ends lay their points on
    // one circle, which sends the triangulation's Delaunay pass into long rounds of flips.
    GEOSBufferParams_setEndCapStyle_r(ctx_, bufferParams_, GEOSBUF_CAP_SQUARE);
    GEOSBufferParams_setJoinStyle_r(ctx_, bufferParams_, GEOSBUF_JOIN_ROUND);
}

TileGeometryBuilder::~TileGeometryBuilder() {
    // The parameters are freed through the context, so they have to go before it is closed.
    GEOSBufferParams_destroy_r(ctx_, bufferParams_);
    GEOS_finish_r(ctx_);
}

TileMeshes TileGeometryBuilder::Build(const TileFeatures& features, double scale) {
    TileMeshes out;
    // A fresh Impl per call means no corners, scratch data or centre carry over from the previous
    // tile.
    Impl impl{ctx_, bufferParams_, features, scale, out};
    impl.run();
    return out;
}

}  // namespace mapkit
