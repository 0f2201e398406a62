#include "kits/mapkit/osm/extract_indexer.h"

// GCC's inliner sees a zero-length region in libosmium's tag builder that is never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/sparse_file_array.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/thread/pool.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/osm/osm_tags.h"

namespace mapkit::osm {
namespace fs = std::filesystem;
namespace {
using LocationIndex = osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;
constexpr size_t kMaxTilesPerFeature = 1 << 16;  // about 80 km square: larger areas are not map detail

FixedPoint Fixed(const osmium::Location& l) { return {l.x(), l.y()}; }
GeoCoordinate Geo(FixedPoint p) { return {p.y * 1e-7, p.x * 1e-7}; }
TileId TileOf(FixedPoint p) { return TileId::Containing(Geo(p)); }

void AddRange(std::vector<TileId>& out, TileId a, TileId b) {
    const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    if (static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(y1 - y0 + 1) > kMaxTilesPerFeature) return;
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y) out.push_back({kTileZoom, x, y});
}

// Tiles a line passes: the tiles of each segment's bounding box.
std::vector<TileId> LineTiles(const std::vector<FixedPoint>& line) {
    std::vector<TileId> out;
    TileId prev = TileOf(line.front());
    out.push_back(prev);
    for (size_t i = 1; i < line.size(); ++i) {
        TileId t = TileOf(line[i]);
        if (t != prev) AddRange(out, prev, t);
        prev = t;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    if (out.size() > kMaxTilesPerFeature) out.clear();
    return out;
}

std::vector<TileId> RingTiles(const std::vector<FixedPoint>& ring) {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (FixedPoint p : ring) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    std::vector<TileId> out;
    AddRange(out, TileOf({x0, y1}), TileOf({x1, y0}));
    return out;
}

FixedPoint Centroid(const std::vector<FixedPoint>& ring) {
    double a = 0, cx = 0, cy = 0;
    const FixedPoint o = ring.front();  // relative to the first point, for precision
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const double x0 = ring[i].x - o.x, y0 = ring[i].y - o.y, x1 = ring[i + 1].x - o.x, y1 = ring[i + 1].y - o.y;
        const double cross = x0 * y1 - x1 * y0;
        a += cross;
        cx += (x0 + x1) * cross;
        cy += (y0 + y1) * cross;
    }
    if (std::abs(a) < 1e-9) return o;
    return {static_cast<int32_t>(std::lround(o.x + cx / (3 * a))), static_cast<int32_t>(std::lround(o.y + cy / (3 * a)))};
}

class FeatureWriter : public osmium::handler::Handler {
public:
    FeatureWriter(TileIndexWriter& index, IndexBuildStats& stats) : _index(index), _stats(stats) {}

    void node(const osmium::Node& n) {
        ++_stats.nodes;
        if (n.tags().empty() || !n.location().valid() || !n.tags().has_key("name")) return;
        auto poi = PoiClassOf(n.tags());
        if (!poi) return;
        Poi(*poi, n.tags()["name"], 'n', n.id(), Fixed(n.location()));
    }

    void way(const osmium::Way& w) {
        ++_stats.ways;
        const auto& tags = w.tags();
        if (tags.empty()) return;
        auto road = RoadClassOf(tags);
        auto water = road ? std::nullopt : WaterwayWidthOf(tags);
        if (!road && !water) return;
        std::vector<FixedPoint> line;
        line.reserve(w.nodes().size());
        for (const auto& nr : w.nodes())
            if (nr.location().valid()) line.push_back(Fixed(nr.location()));
        if (line.size() < 2) return;
        FeatureRecord r;
        r.kind = road ? RecordKind::Road : RecordKind::Waterway;
        r.subKind = road ? static_cast<uint8_t>(*road) : 0;
        r.a = water.value_or(0);
        r.layer = LayerOf(tags);
        const char* tunnel = tags["tunnel"];
        r.tunnel = tunnel && std::strcmp(tunnel, "no") != 0;
        if (const char* name = tags["name"]) r.name = name;
        r.rings.push_back(std::move(line));
        Write(r, LineTiles(r.rings.front()));
    }

    void relation(const osmium::Relation&) { ++_stats.relations; }

    void area(const osmium::Area& area) {
        const auto& tags = area.tags();
        const bool building = IsBuilding(tags);
        auto kind = building ? std::nullopt : AreaKindOf(tags);
        auto poi = PoiClassOf(tags);
        if (!building && !kind && !poi) return;
        const BuildingHeight height = building ? BuildingHeightOf(tags) : BuildingHeight{};
        bool poiDone = false;
        for (const auto& outer : area.outer_rings()) {
            FeatureRecord r;
            r.kind = building ? RecordKind::Building : RecordKind::Area;
            r.subKind = building ? static_cast<uint8_t>(BuildingUseOf(tags)) : static_cast<uint8_t>(kind.value_or(AreaKind{}));
            if (building) r.colour = RoofColourOf(tags).value_or(kNoRoofColour);
            if (const char* name = tags["name"]; !building && name) r.name = name;
            r.layer = LayerOf(tags);
            r.a = height.height;
            r.b = height.minHeight;
            r.rings.emplace_back();
            for (const auto& nr : outer) r.rings.back().push_back(Fixed(nr.location()));
            for (const auto& inner : area.inner_rings(outer)) {
                r.rings.emplace_back();
                for (const auto& nr : inner) r.rings.back().push_back(Fixed(nr.location()));
            }
            if (r.rings.front().size() < 4) continue;
            if (poi && !poiDone) {  // one place per area, at its (first) outer ring's centre
                poiDone = true;
                Poi(*poi, tags["name"], area.from_way() ? 'w' : 'r', area.orig_id(), Centroid(r.rings.front()));
            }
            if (building || kind) Write(r, RingTiles(r.rings.front()));
        }
    }

    engine::Result<void> error() const { return _error; }

private:
    void Poi(const PoiClass& poi, const char* name, char type, osmium::object_id_type id, FixedPoint at) {
        FeatureRecord r;
        r.kind = RecordKind::Poi;
        r.name = name;
        r.category = poi.category;
        r.poiRank = static_cast<uint8_t>(poi.rank);
        r.key = fmt::format("{}{}:{}", type, id, name);
        r.rings.push_back({at});
        Write(r, {TileOf(at)});
    }

    void Write(const FeatureRecord& r, const std::vector<TileId>& tiles) {
        if (!_error || tiles.empty()) return;
        Encode(r, _buffer);
        _error = _index.Add(_buffer, tiles);
        for (FixedPoint p : r.rings.front()) _index.Extend(Geo(p));
        ++_stats.features;
    }

    TileIndexWriter& _index;
    IndexBuildStats& _stats;
    std::string _buffer;
    engine::Result<void> _error;
};

// libosmium decodes blocks ahead of the reader into queues of 20 (raw and decoded, a few MB a
// block), its only knob being the environment. Four blocks ahead keep the decoding threads busy
// at a fifth of the memory. Set before main, while the process has one thread; a value the user
// set is kept.
[[maybe_unused]] const bool kReaderQueuesBounded = [] {
    ::setenv("OSMIUM_MAX_INPUT_QUEUE_SIZE", "4", 0);
    ::setenv("OSMIUM_MAX_OSMDATA_QUEUE_SIZE", "4", 0);
    return true;
}();

struct ScratchFile {
    int fd = -1;
    ~ScratchFile() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

engine::Result<IndexBuildStats> BuildTileIndex(const fs::path& extract, const fs::path& indexPath, const ExtractStamp& stamp,
                                               const IndexBuildOptions& options) {
    using R = engine::Result<IndexBuildStats>;
    IndexBuildStats stats;
    auto writer = TileIndexWriter::Create(indexPath, stamp);
    if (!writer) return R(engine::Result<void>::Fail(writer.message()));
    const std::string name = extract.filename().string();
    auto report = [&](double f, const char* stage) {
        if (options.progress) options.progress(f, fmt::format("Reading map {}: {} {:.0f}%", name, stage, f * 100));
    };
    ScratchFile scratch;
    try {
        const osmium::io::File file(extract.string());
        osmium::area::Assembler::config_type assemblerConfig;
        osmium::TagsFilter filter{false};
        for (const char* key : {"building", "landuse", "natural", "leisure", "amenity", "waterway", "water", "tourism",
                                "historic", "shop"})
            filter.add_rule(true, osmium::TagMatcher{key});
        filter.add_rule(true, osmium::TagMatcher{"place", "square"});
        filter.add_rule(true, osmium::TagMatcher{"highway", "pedestrian"});
        osmium::area::MultipolygonManager<osmium::area::Assembler> multipolygons{assemblerConfig, filter};
        // Decoding threads each hold a block being built and keep a heap arena of their own:
        // past four the reading gets no faster here, only bigger.
        const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1;
        osmium::thread::Pool pool{threads, 4};

        // Pass 1: which ways make up multipolygons (a fifth of the work).
        {
            osmium::io::Reader reader{file, osmium::osm_entity_bits::relation, osmium::io::read_meta::no, pool};
            const double size = std::max<double>(1, static_cast<double>(reader.file_size()));
            while (auto buffer = reader.read()) {
                osmium::apply(buffer, multipolygons);
                report(0.2 * static_cast<double>(reader.offset()) / size, "relations");
            }
            reader.close();
            multipolygons.prepare_for_lookup();
        }

        // Pass 2: node locations, ways and the areas assembled from them.
        std::unique_ptr<LocationIndex> locations;
        if (stamp.size > options.locationsOnDiskAbove) {
            const fs::path scratchPath = (options.scratchDir.empty() ? indexPath.parent_path() : options.scratchDir) /
                                         (indexPath.filename().string() + ".locations");
            scratch.fd = ::open(scratchPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (scratch.fd < 0)
                return R::Fail(fmt::format("cannot write node locations to {}: {}", scratchPath.string(), std::strerror(errno)));
            ::unlink(scratchPath.c_str());  // gone when closed, even after a crash
            locations = std::make_unique<osmium::index::map::SparseFileArray<osmium::unsigned_object_id_type, osmium::Location>>(scratch.fd);
            stats.locationsOnDisk = true;
        } else {
            locations = std::make_unique<osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>>();
        }
        osmium::handler::NodeLocationsForWays<LocationIndex> locationHandler{*locations};
        locationHandler.ignore_errors();  // a way with a node outside the extract keeps its other points
        FeatureWriter features{**writer, stats};
        auto areaHandler = multipolygons.handler([&features](osmium::memory::Buffer&& areas) { osmium::apply(areas, features); });
        osmium::io::Reader reader{file, osmium::io::read_meta::no, pool};
        const double size = std::max<double>(1, static_cast<double>(reader.file_size()));
        while (auto buffer = reader.read()) {
            osmium::apply(buffer, locationHandler, features, areaHandler);
            if (!features.error()) break;
            report(0.2 + 0.75 * static_cast<double>(reader.offset()) / size, "streets and buildings");
        }
        reader.close();
        areaHandler.flush();
        if (auto e = features.error(); !e) return R(e);
    } catch (const std::exception& e) {
        return R::Fail(e.what());
    }
    if (stats.nodes == 0) return R::Fail("it holds no map data (no nodes)");
    report(0.97, "writing index");
    if (auto r = (*writer)->Finish(); !r) return R(r);
    return stats;
}

}  // namespace mapkit::osm
