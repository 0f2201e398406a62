// Building one tile's meshes: the densest tile around central Vaduz (of whichever source the
// game would choose there) through the tile builder, beside a plain scan-and-build with GEOS
// (every feature intersected with the tile polygon, checked, triangulated, one at a time) as
// the baseline. Goal: the builder at 10 ms or less.
#include "engine/log/log.h"
#include "kits/mapkit/geometry/tile_geometry.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/map_source.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdio>
#include <filesystem>
#include <vector>

using namespace mapkit;

namespace {
// Times two ways of turning the same map tile into triangles. densest() searches the tiles around
// the demo location once, on first use, and keeps the winner, so both benchmarks share its
// features and scale and the search stays outside the timed loops. Each benchmark reuses one
// builder across its iterations and reports the triangles of a single build, so speed can be read
// beside the amount of output. NaiveBuilder works in Mercator units throughout and applies the
// scale only when it writes vertices.
struct Densest {
    TileFeatures features;
    std::string source;
    double scale = 1;
};

const Densest& densest() {
    static Densest d = [] {
        engine::Log::SetEcho(false);
        Densest out;
        const auto dir = std::filesystem::temp_directory_path() / "purrsuit-map-bench";
        auto choice = ChooseMapSource(kDemoLocation, Config(), dir);
        out.source = choice.source->name();
        const TileId c = TileId::Containing(kDemoLocation);
        size_t best = 0;
        // Three tiles each way from the centre, 7 x 7 = 49 candidates. Tiles that fail to load are
        // passed over.
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                auto f = choice.source->LoadTile({kTileZoom, c.x + dx, c.y + dy});
                if (!f) continue;
                size_t n = f->buildings.size() + f->roads.size() + f->areas.size() + f->waterways.size();
                // The strict comparison keeps the first of equal tiles and never picks an empty
                // one. If nothing loads, the features stay default-constructed.
                if (n > best) {
                    best = n;
                    out.features = std::move(*f);
                }
            }
        // Taken at the centre tile even when the densest tile lies up to three tiles away.
        out.scale = MapProjection(TileId::Containing(kDemoLocation).center()).scale();
        std::fprintf(stderr, "densest tile of %s: %s with %zu buildings, %zu roads, %zu areas, %zu waterways\n",
                     out.source.c_str(), out.features.tile.name().c_str(), out.features.buildings.size(),
                     out.features.roads.size(), out.features.areas.size(), out.features.waterways.size());
        return out;
    }();
    return d;
}

// The baseline: general overlay against the tile polygon for every feature.
class NaiveBuilder {
public:
    // Owns one GEOS context for its whole life; each GEOS call after this takes that handle.
    NaiveBuilder() : h_(GEOS_init_r()) {}
    ~NaiveBuilder() { GEOS_finish_r(h_); }

    size_t Build(const TileFeatures& f, double scale) {
        triangles_ = 0;
        const GeoBounds b = f.tile.bounds();
        MercatorPoint sw = ToMercator({b.south, b.west}), ne = ToMercator({b.north, b.east});
        // Built from the south-west and north-east corners in Mercator units, the space in which
        // the features are clipped.
        GEOSGeometry* tile = GEOSGeom_createRectangle_r(h_, sw.x, sw.y, ne.x, ne.y);
        for (const auto& a : f.areas) fill(polygon(a.shape), tile, scale);
        // Widths are in scene units, so half the width is divided by the scale to get a Mercator
        // radius. A width of 6 at scale 0.5 gives 6, which becomes 3 scene units again once emit()
        // scales it. The 8 is the number of segments per quarter circle.
        for (const auto& r : f.roads) fill(GEOSBuffer_r(h_, line(r.line), StyleOf(r.roadClass).width / 2 / scale, 8), tile, scale);
        for (const auto& w : f.waterways) fill(GEOSBuffer_r(h_, line(w.line), w.width / 2 / scale, 8), tile, scale);
        for (const auto& bd : f.buildings) {
            GEOSGeometry* clipped = fill(polygon(bd.footprint), tile, scale, true);
            if (!clipped) continue;
            // Clipping can split a footprint into several parts, so walls are made part by part,
            // from outer rings only.
            for (int i = 0; i < GEOSGetNumGeometries_r(h_, clipped); ++i) {
                const GEOSGeometry* ring = GEOSGetExteriorRing_r(h_, GEOSGetGeometryN_r(h_, clipped, i));
                if (!ring) continue;
                const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h_, ring);
                unsigned n = 0;
                GEOSCoordSeq_getSize_r(h_, seq, &n);
                // The ring repeats its first point at the end, so n points make n - 1 edges: a
                // square has 5 points, 4 edges and 8 wall triangles. Writing k + 1 < n also avoids
                // unsigned wrap-around when n is 0.
                for (unsigned k = 0; k + 1 < n; ++k) {
                    double x0, y0, x1, y1;
                    GEOSCoordSeq_getXY_r(h_, seq, k, &x0, &y0);
                    GEOSCoordSeq_getXY_r(h_, seq, k + 1, &x1, &y1);
                    // Two triangles per edge, as a wall needs. emit() takes no height, so they add
                    // the count and the vertex writes of a wall but no area.
                    emit(x0, y0, x1, y1, x1, y1, scale);
                    emit(x0, y0, x1, y1, x0, y0, scale);
                }
            }
            // With keep set, fill() hands the clipped geometry over to this loop, which has to
            // free it.
            GEOSGeom_destroy_r(h_, clipped);
        }
        GEOSGeom_destroy_r(h_, tile);
        return triangles_;
    }

private:
    GEOSGeometry* ring(const Ring& r) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(r.size()), 2);
        for (unsigned i = 0; i < r.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, r[i].x, r[i].y);
        // The new ring takes ownership of the coordinate sequence, so it is not destroyed here.
        return GEOSGeom_createLinearRing_r(h_, s);
    }
    GEOSGeometry* polygon(const Polygon& p) {
        // A closed ring needs at least four points, the last equal to the first. fill() accepts
        // the null and skips the feature; holes that are too short are left out below.
        if (p.outer.size() < 4) return nullptr;
        std::vector<GEOSGeometry*> holes;
        for (const auto& hole : p.holes)
            if (hole.size() >= 4) holes.push_back(ring(hole));
        // The polygon takes over the outer ring and the hole rings; the vector holds only pointers
        // and frees none of them.
        return GEOSGeom_createPolygon_r(h_, ring(p.outer), holes.data(), static_cast<unsigned>(holes.size()));
    }
    GEOSGeometry* line(const Polyline& l) {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(l.size()), 2);
        for (unsigned i = 0; i < l.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, l[i].x, l[i].y);
        return GEOSGeom_createLineString_r(h_, s);
    }
    void emit(double ax, double ay, double bx, double by, double cx, double cy, double scale) {
        vertices_.push_back(static_cast<float>(ax * scale));
        vertices_.push_back(static_cast<float>(ay * scale));
        vertices_.push_back(static_cast<float>(bx * scale));
        vertices_.push_back(static_cast<float>(by * scale));
        vertices_.push_back(static_cast<float>(cx * scale));
        vertices_.push_back(static_cast<float>(cy * scale));
        ++triangles_;
    }
    // Takes `g`; returns the clipped geometry when `keep`.
    GEOSGeometry* fill(GEOSGeometry* g, const GEOSGeometry* tile, double scale, bool keep = false) {
        if (!g) return nullptr;
        // GEOS returns 1 for valid, 0 for invalid and 2 for an error, so both other results go to
        // repair. The repair makes a new geometry, and the old one is freed separately.
        if (GEOSisValid_r(h_, g) != 1) {
            GEOSGeometry* v = GEOSMakeValid_r(h_, g);
            GEOSGeom_destroy_r(h_, g);
            g = v;
            if (!g) return nullptr;
        }
        GEOSGeometry* c = GEOSIntersection_r(h_, g, tile);
        GEOSGeom_destroy_r(h_, g);
        if (!c) return nullptr;
        // An empty intersection yields no triangles but is still a geometry, to be returned or
        // freed below.
        if (GEOSisEmpty_r(h_, c) != 1) {
            if (GEOSGeometry* t = GEOSConstrainedDelaunayTriangulation_r(h_, c)) {
                for (int i = 0; i < GEOSGetNumGeometries_r(h_, t); ++i) {
                    const GEOSCoordSequence* s =
                        GEOSGeom_getCoordSeq_r(h_, GEOSGetExteriorRing_r(h_, GEOSGetGeometryN_r(h_, t, i)));
                    double x[3], y[3];
                    // Each triangle's ring has four points with the first repeated, so three are
                    // enough.
                    for (unsigned k = 0; k < 3; ++k) GEOSCoordSeq_getXY_r(h_, s, k, &x[k], &y[k]);
                    emit(x[0], y[0], x[1], y[1], x[2], y[2], scale);
                }
                GEOSGeom_destroy_r(h_, t);
            }
        }
        if (keep) return c;
        GEOSGeom_destroy_r(h_, c);
        return nullptr;
    }
    GEOSContextHandle_t h_;
    std::vector<float> vertices_;
    size_t triangles_ = 0;
};

void BM_TileBuilder(benchmark::State& state) {
    const Densest& d = densest();
    TileGeometryBuilder builder;
    size_t triangles = 0;
    for (auto _ : state) {
        TileMeshes m = builder.Build(d.features, d.scale);
        // Reset in each iteration so the counter shows one build, not the sum of them all.
        triangles = 0;
        for (auto& l : m.layers) triangles += l.triangles.size() / 3;
        benchmark::DoNotOptimize(m);
    }
    // One more build outside the timed loop supplies the counts reported below.
    TileMeshes m = builder.Build(d.features, d.scale);
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["buildings"] = m.counts.buildings;
    state.counters["roads"] = m.counts.roads;
    state.counters["areas"] = m.counts.areas;
    state.counters["repaired"] = m.counts.repairedPolygons;
    state.counters["skipped"] = m.counts.skippedPolygons;
    state.SetLabel(d.source + " " + d.features.tile.name());
}
BENCHMARK(BM_TileBuilder)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_NaiveGeosBuilder(benchmark::State& state) {
    const Densest& d = densest();
    NaiveBuilder builder;
    size_t triangles = 0;
    for (auto _ : state) benchmark::DoNotOptimize(triangles = builder.Build(d.features, d.scale));
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetLabel(d.source + " " + d.features.tile.name());
}
BENCHMARK(BM_NaiveGeosBuilder)->Unit(benchmark::kMillisecond)->MinTime(2);
}  // namespace

BENCHMARK_MAIN();
