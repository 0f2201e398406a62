#include "kits/mapkit/osm/extract_indexer.h"

// GCC's inliner sees a zero-length region in libosmium's tag builder that is never read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <osmium/area/assembler.hpp>
#include <osmium/handler.hpp>
#include <osmium/index/map/sparse_file_array.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/tags/taglist.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/thread/pool.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <deque>
#include <future>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>

#include "kits/mapkit/osm/extract_check.h"
#include "kits/mapkit/osm/feature_feed.h"
#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/osm/osm_tags.h"
#include "kits/mapkit/osm/relation_store.h"

namespace mapkit::osm {
namespace fs = std::filesystem;
namespace {
using LocationIndex = osmium::index::map::Map<osmium::unsigned_object_id_type, osmium::Location>;

FixedPoint Fixed(const osmium::Location& l) { return {l.x(), l.y()}; }
TileId TileOf(FixedPoint p) { return TileId::Containing(ToGeo(p)); }

// A point in tile units at the index's zoom (tile x, y plus the fraction inside the tile).
struct TilePoint {
    double x, y;
};
TilePoint TileUnits(FixedPoint p) {
    const MercatorPoint m = ToMercator(p);
    const double n = std::ldexp(1.0, kTileZoom), world = 2 * std::numbers::pi * kEarthRadius;
    auto clamp = [n](double v) { return std::clamp(v, 0.0, std::nextafter(n, 0.0)); };
    return {clamp((m.x + world / 2) / world * n), clamp((world / 2 - m.y) / world * n)};
}

// The tiles of one feature, gathered up to its cap without ever holding many more (a line that
// runs back and forth over the same tiles is folded as it goes). Every tile visited, kept or
// not, is paid from the walk the whole extract may take, so crafted lines cannot make the
// reading slow either.
class FeatureTiles {
public:
    FeatureTiles(size_t cap, uint64_t& walk) : _cap(cap), _walk(walk) {}

    // Every tile within `reach` (in tiles) of the segment a-b, column by column.
    void AddSegment(TilePoint a, TilePoint b, double reach) {
        if (a.x > b.x) std::swap(a, b);
        const double last = std::ldexp(1.0, kTileZoom) - 1;
        auto tile = [last](double v) { return static_cast<int32_t>(std::clamp(std::floor(v), 0.0, last)); };
        for (int32_t c = tile(a.x - reach), c1 = tile(b.x + reach); c <= c1 && !over(); ++c) {
            double ya = a.y, yb = b.y;
            if (b.x > a.x) {
                const double slope = (b.y - a.y) / (b.x - a.x);
                ya = a.y + slope * (std::clamp(c - reach, a.x, b.x) - a.x);
                yb = a.y + slope * (std::clamp(c + 1 + reach, a.x, b.x) - a.x);
            }
            for (int32_t r = tile(std::min(ya, yb) - reach), r1 = tile(std::max(ya, yb) + reach); r <= r1 && !over(); ++r)
                Add({kTileZoom, c, r});
        }
    }
    // The tiles of a box (an area's outer ring, a place), kept as the box: a forest's may
    // be tens of thousands of tiles, spelled out only as it is written.
    void SetBox(TileId a, TileId b) {
        const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        const auto count = static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(y1 - y0 + 1);
        if (count > _cap) _tooLarge = true;
        else if (count > _walk) _walkedOut = true;
        if (over()) return;
        _walk -= count;
        _walked += count;
        _box = true;
        _boxLow = {kTileZoom, x0, y0};
        _boxHigh = {kTileZoom, x1, y1};
    }
    bool box() const { return _box && !over(); }
    TileId boxLow() const { return _boxLow; }
    TileId boxHigh() const { return _boxHigh; }
    // Sorted and without repeats; empty when over a cap.
    std::vector<TileId> Take() {
        Fold();
        if (_tiles.size() > _cap) _tooLarge = true;
        if (over()) _tiles.clear();
        return std::move(_tiles);
    }
    bool over() const { return _tooLarge || _walkedOut; }
    bool tooLarge() const { return _tooLarge; }
    uint64_t walked() const { return _walked; }  // tiles visited, kept or not

private:
    void Add(TileId t) {
        if (_walk == 0) {
            _walkedOut = true;
            return;
        }
        --_walk;
        ++_walked;
        _tiles.push_back(t);
        if (_tiles.size() < 2 * _cap + 1024) return;
        Fold();
        if (_tiles.size() > _cap) _tooLarge = true;
    }
    void Fold() {
        std::sort(_tiles.begin(), _tiles.end());
        _tiles.erase(std::unique(_tiles.begin(), _tiles.end()), _tiles.end());
    }
    size_t _cap;
    uint64_t& _walk;
    uint64_t _walked = 0;
    bool _tooLarge = false, _walkedOut = false;
    std::vector<TileId> _tiles;
    bool _box = false;
    TileId _boxLow{}, _boxHigh{};
};

// How far a line's ribbon reaches from its middle, in tiles at its latitude: the tile builder
// draws the ribbon in every tile it reaches, so the line is listed there too. Roads are at most
// 12 m wide; waterways as wide as their tag says.
double ReachInTiles(double groundMetres, FixedPoint at) {
    const double tileMetres = 2 * std::numbers::pi * kEarthRadius / std::ldexp(1.0, kTileZoom);
    const double cosLat = std::max(std::cos(at.y * 1e-7 * std::numbers::pi / 180), 0.09);  // 85 degrees
    return groundMetres / (tileMetres * cosLat);
}

FixedPoint TopLeft(const std::vector<FixedPoint>& ring) {
    FixedPoint p{INT32_MAX, INT32_MIN};
    for (FixedPoint q : ring) p = {std::min(p.x, q.x), std::max(p.y, q.y)};
    return p;
}
FixedPoint BottomRight(const std::vector<FixedPoint>& ring) {
    FixedPoint p{INT32_MIN, INT32_MAX};
    for (FixedPoint q : ring) p = {std::max(p.x, q.x), std::min(p.y, q.y)};
    return p;
}

// Area centroid by the shoelace sum, for a closed ring whose last point repeats its first. `a`
// ends up as twice the signed area, so the usual division by six areas becomes 3 * a, and the sign
// cancels for either winding. A square of side 2 from the origin gives a = 8 and cx = cy = 24, so
// its centre is 24 / 24 = 1 on both axes.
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
    // A ring without area, such as points on one line, would divide by zero; its first point
    // stands in.
    if (std::abs(a) < 1e-9) return o;
    return {static_cast<int32_t>(std::lround(o.x + cx / (3 * a))), static_cast<int32_t>(std::lround(o.y + cy / (3 * a)))};
}

// Turns nodes, ways and assembled areas into feature records with their tiles. One per block
// on a worker (and one for the relations' areas on the reading thread), each paying its tiles
// from a walk of its own.
class FeatureMaker : public osmium::handler::Handler {
public:
    FeatureMaker(const IndexCaps& caps, uint64_t walk, std::vector<ReadyFeature>& out) : _caps(caps), _walk(walk), _out(out) {}

    void node(const osmium::Node& n) {
        if (n.tags().empty() || !n.location().valid() || !n.tags().has_key("name")) return;
        auto poi = PoiClassOf(n.tags());
        if (!poi) return;
        Poi(*poi, n.tags()["name"], 'n', n.id(), Fixed(n.location()));
    }

    void way(const osmium::Way& w) {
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
        FeatureTiles tiles(_caps.tilesPerFeature, _walk);
        const double reach = ReachInTiles(std::max(6.0, r.a / 2.0 + 1), line.front());
        TilePoint prev = TileUnits(line.front());
        for (size_t i = 1; i < line.size() && !tiles.over(); ++i) {
            const TilePoint next = TileUnits(line[i]);
            tiles.AddSegment(prev, next, reach);
            prev = next;
        }
        r.rings.push_back(std::move(line));
        Make(r, tiles);
    }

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
            if (building || kind) {
                FeatureTiles tiles(_caps.tilesPerFeature, _walk);
                tiles.SetBox(TileOf(TopLeft(r.rings.front())), TileOf(BottomRight(r.rings.front())));
                Make(r, tiles);
            }
        }
    }

private:
    void Poi(const PoiClass& poi, const char* name, char type, osmium::object_id_type id, FixedPoint at) {
        FeatureRecord r;
        r.kind = RecordKind::Poi;
        r.name = name;
        r.category = poi.category;
        r.poiRank = static_cast<uint8_t>(poi.rank);
        r.key = fmt::format("{}{}:{}", type, id, name);
        r.rings.push_back({at});
        FeatureTiles tiles(1, _walk);
        tiles.SetBox(TileOf(at), TileOf(at));
        Make(r, tiles);
    }

    void Make(const FeatureRecord& r, FeatureTiles& featureTiles) {
        ReadyFeature f;
        f.tiles = featureTiles.Take();
        f.tooLarge = featureTiles.tooLarge();
        f.walkedOut = featureTiles.over() && !f.tooLarge;
        f.walked = featureTiles.walked();
        if (featureTiles.box()) {
            f.box = true;
            f.boxLow = featureTiles.boxLow();
            f.boxHigh = featureTiles.boxHigh();
        }
        if (!f.tooLarge && f.tileCount() > 0) {
            Encode(r, f.record);
            for (FixedPoint p : r.rings.front()) {
                f.low = {std::min(f.low.x, p.x), std::min(f.low.y, p.y)};
                f.high = {std::max(f.high.x, p.x), std::max(f.high.y, p.y)};
            }
        }
        _out.push_back(std::move(f));
    }

    const IndexCaps& _caps;
    uint64_t _walk;
    std::vector<ReadyFeature>& _out;
};

// The walk a block's features may take: sixteen tiles a byte of the decoded block (a real
// block visits well under one), so the reading stays linear in the file however the features
// are drawn, whichever worker converts them.
uint64_t WalkOfBlock(const osmium::memory::Buffer& buffer) { return std::max<uint64_t>(1u << 20, 16 * buffer.committed()); }

// The area of a single closed way, as libosmium's multipolygon manager assembles it.
void AssembleWayArea(const osmium::Way& way, const osmium::area::Assembler::config_type& config,
                     const osmium::TagsFilter& filter, osmium::memory::Buffer& out) {
    if (way.nodes().size() <= 3) return;
    try {
        if (!way.nodes().front().location() || !way.nodes().back().location() || !way.ends_have_same_location()) return;
        if (way.tags().has_tag("area", "no") || osmium::tags::match_none_of(way.tags(), filter)) return;
        osmium::area::Assembler assembler{config};
        assembler(way, out);
    } catch (const osmium::invalid_location&) {
    }
}

// One block of the main pass on a worker: its ways' node locations looked up (the index is
// only read while workers run), then its nodes, ways and ways' areas converted, in order.
struct ConvertedBlock {
    std::vector<ReadyFeature> features;
    uint64_t nodes = 0, ways = 0;
};
ConvertedBlock ConvertBlock(osmium::memory::Buffer& buffer, const LocationIndex& locations, const IndexCaps& caps,
                            const osmium::area::Assembler::config_type& config, const osmium::TagsFilter& filter) {
    ConvertedBlock out;
    FeatureMaker maker(caps, WalkOfBlock(buffer), out.features);
    osmium::memory::Buffer areas{1 << 16, osmium::memory::Buffer::auto_grow::yes};
    for (auto& item : buffer) {
        if (item.type() == osmium::item_type::node) {
            ++out.nodes;
            maker.node(static_cast<const osmium::Node&>(item));
        } else if (item.type() == osmium::item_type::way) {
            ++out.ways;
            auto& way = static_cast<osmium::Way&>(item);
            for (auto& nr : way.nodes())  // a node outside the extract leaves its way's other points
                nr.set_location(nr.ref() >= 0 ? locations.get_noexcept(static_cast<osmium::unsigned_object_id_type>(nr.ref()))
                                              : osmium::Location{});
            maker.way(way);
            AssembleWayArea(way, config, filter, areas);
            for (const auto& area : areas.select<osmium::Area>()) maker.area(area);
            areas.clear();
        }
    }
    return out;
}

// Complete relations (as the relation store hands them out) assembled into areas and converted.
ConvertedBlock ConvertRelations(const osmium::memory::Buffer& complete, const IndexCaps& caps,
                                const osmium::area::Assembler::config_type& config) {
    ConvertedBlock out;
    FeatureMaker maker(caps, WalkOfBlock(complete), out.features);
    osmium::memory::Buffer areas{1 << 16, osmium::memory::Buffer::auto_grow::yes};
    for (auto it = complete.cbegin(); it != complete.cend();) {
        const auto& relation = static_cast<const osmium::Relation&>(*it++);
        std::vector<const osmium::Way*> ways;
        for (const auto& member : relation.members())
            if (member.ref() != 0 && it != complete.cend()) ways.push_back(&static_cast<const osmium::Way&>(*it++));
        try {
            osmium::area::Assembler assembler{config};
            assembler(relation, ways, areas);
        } catch (const osmium::invalid_location&) {
        }
        for (const auto& area : areas.select<osmium::Area>()) maker.area(area);
        areas.clear();
    }
    return out;
}

// libosmium decodes blocks ahead of the reader into queues of 20 (raw and decoded, a few MB a
// block), its only knob being the environment. Four blocks ahead keep the decoding threads busy
// at a fifth of the memory. Set before main, while the process has one thread; a value the user
// set is kept.
[[maybe_unused]] const bool kReaderQueuesBounded = [] {
    ::setenv("OSMIUM_MAX_INPUT_QUEUE_SIZE", "4", 0);
    ::setenv("OSMIUM_MAX_OSMDATA_QUEUE_SIZE", "4", 0);
    return true;
}();

// What a block of the main pass holds, for the bar (ids sorted puts nodes before ways); null
// for an empty one, which keeps the phase shown.
const char* PhaseOf(const osmium::memory::Buffer& buffer) {
    for (const auto& item : buffer) {
        if (item.type() == osmium::item_type::way) return "Reading ways";
        if (item.type() == osmium::item_type::node) return "Reading nodes";
    }
    return nullptr;
}

struct ScratchFile {
    int fd = -1;
    ~ScratchFile() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

// One feature lists at most 2^16 tiles (a box of about 50 km in central Europe, 80 km at the
// equator): larger is no detail a walker sees. The whole index lists at most one tile entry per
// two bytes of the extract (at least 2^17): the shipped extract needs one per 36 bytes, so real
// maps keep a wide margin while a crafted file cannot make an index of more than about 16 times
// its size (8 bytes an entry, 24 a tile). The tiles visited while gathering them, kept or not,
// may come to four times the entries: the reading stays linear in the file.
IndexCaps CapsFor(uint64_t extractBytes) {
    IndexCaps caps;
    caps.tilesPerFeature = 1u << 16;
    caps.references = std::max<uint64_t>(1u << 17, extractBytes / 2);
    caps.walk = 4 * caps.references;
    return caps;
}

engine::Result<IndexBuildStats> BuildTileIndex(const fs::path& extract, const fs::path& indexPath, const ExtractStamp& stamp,
                                               const IndexBuildOptions& options) {
    auto writer = TileIndexWriter::Create(indexPath, stamp);
    if (!writer) return engine::Result<IndexBuildStats>::Fail(writer.message());
    return BuildTileIndex(extract, **writer, stamp, options);
}

engine::Result<IndexBuildStats> BuildTileIndex(const fs::path& extract, TileIndexWriter& writer, const ExtractStamp& stamp,
                                               const IndexBuildOptions& options) {
    using R = engine::Result<IndexBuildStats>;
    IndexBuildStats stats;
    const fs::path& indexPath = writer.path();
    const IndexCaps caps = CapsFor(stamp.size);
    const std::string name = extract.filename().string();
    // One bar over the phases, never running backwards: the check, the relations, the nodes,
    // ways and areas, then the merge of the sorted runs and the tile table.
    double shown = 0;
    auto report = [&](const char* phase, double from, double to, double f) {
        shown = std::max(shown, from + (to - from) * std::clamp(f, 0.0, 1.0));
        if (options.progress) options.progress(shown, fmt::format("{}: {} {:.0f}%", name, phase, std::floor(shown * 100)));
    };
    auto stopped = [&] { return options.stop && options.stop->load(std::memory_order_relaxed); };
    // The workers unpack, check, decode and convert blocks; each holds a few blocks and keeps
    // a heap arena of its own, so past four the first load gets bigger faster than quicker.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 5u)) - 1;
    osmium::thread::Pool pool{threads, 4};
    const R stoppedResult = R::Fail(std::string(kMapReadingStopped));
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
        // Scratch files beside the index for a large extract (none, -1, for a small one: it
        // keeps all in the heap); unlinked at once, so they are gone when closed, even after a
        // crash.
        const bool onDisk = stamp.size > options.locationsOnDiskAbove;
        auto scratchFile = [&](const char* suffix) -> engine::Result<int> {
            if (!onDisk) return -1;
            const fs::path path = (options.scratchDir.empty() ? indexPath.parent_path() : options.scratchDir) /
                                  (indexPath.filename().string() + suffix);
            auto created = CreateFileExclusive(path);  // never through a planted link
            if (!created) return engine::Result<int>::Fail(fmt::format("cannot write node locations: {}", created.message()));
            ::unlink(path.c_str());
            return *created;
        };
        auto relationsFd = scratchFile(".relations");
        if (!relationsFd) return R::Fail(relationsFd.message());
        auto membersFd = scratchFile(".members");
        if (!membersFd) {
            if (*relationsFd >= 0) ::close(*relationsFd);
            return R::Fail(membersFd.message());
        }
        RelationStore multipolygons{filter, *relationsFd, *membersFd};
        // Pass 1: which ways make up multipolygons. A PBF file's relations are decoded by the
        // check of its blocks, which unpacks each of them anyway.
        const bool pbf = file.format() == osmium::io::file_format::pbf;
        CheckWatch check;
        check.stop = options.stop;
        check.pool = &pool;
        check.progress = [&](double f) { report(pbf ? "Reading relations" : "Checking", 0, 0.2, f); };
        // The workers pick out the multipolygons as they decode each block, and count the rest.
        std::atomic<uint64_t> relationsSeen{0};
        if (pbf) {
            check.keepRelation = [&multipolygons, &relationsSeen](const osmium::Relation& relation) {
                relationsSeen.fetch_add(1, std::memory_order_relaxed);
                return multipolygons.Wants(relation);
            };
            check.relations = [&multipolygons](osmium::memory::Buffer&& relations) { multipolygons.AddRelations(relations); };
        }
        report(pbf ? "Reading relations" : "Checking", 0, 0.2, 0);
        if (auto checked = CheckExtractInput(extract, check); !checked) return R(checked);
        if (!pbf) {
            osmium::io::Reader reader{file, osmium::osm_entity_bits::relation, osmium::io::read_meta::no, pool};
            const double size = std::max<double>(1, static_cast<double>(reader.file_size()));
            while (auto buffer = reader.read()) {
                if (stopped()) return stoppedResult;
                for (const auto& item : buffer) relationsSeen += item.type() == osmium::item_type::relation;
                multipolygons.AddRelations(buffer);
                report("Reading relations", 0.2, 0.25, static_cast<double>(reader.offset()) / size);
            }
            reader.close();
        }
        multipolygons.Prepare();
        stats.relations = relationsSeen.load();

        // Pass 2: node locations, ways and the areas assembled from them. The reading thread
        // stores the node locations and keeps the order; the workers convert whole blocks.
        std::unique_ptr<LocationIndex> locations;
        if (onDisk) {
            auto created = scratchFile(".locations");
            if (!created) return R::Fail(created.message());
            scratch.fd = *created;
            locations = std::make_unique<osmium::index::map::SparseFileArray<osmium::unsigned_object_id_type, osmium::Location>>(scratch.fd);
            stats.locationsOnDisk = true;
        } else {
            locations = std::make_unique<osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>>();
        }
        FeatureFeed feed{writer, caps};
        struct Pending {
            std::shared_ptr<osmium::memory::Buffer> buffer;
            std::future<ConvertedBlock> converted;
            bool block = true;            // a block of the file, not relations completed by one
            bool readsLocations = false;  // its ways look up their nodes
        };
        std::deque<Pending> pending;
        struct Drain {  // no worker outlives what it reads, whatever ends the pass
            std::deque<Pending>& p;
            ~Drain() {
                for (auto& b : p)
                    if (b.converted.valid()) b.converted.wait();
            }
        } drain{pending};
        // The oldest block's features go to the feed, which writes them on its own thread; then
        // its ways go past the relations (they now have their locations), and the relations it
        // completes are assembled on a worker in turn.
        auto settle = [&]() -> engine::Result<void> {
            Pending next = std::move(pending.front());
            pending.pop_front();
            ConvertedBlock converted = next.converted.get();
            stats.nodes += converted.nodes;
            stats.ways += converted.ways;
            if (!feed.Push(std::move(converted.features))) return feed.Finish(stats);
            if (!next.block) return {};
            if (auto complete = multipolygons.AddWays(*next.buffer)) {
                Pending p{complete, {}, false, false};
                p.converted = pool.submit([complete, &caps, &assemblerConfig] { return ConvertRelations(*complete, caps, assemblerConfig); });
                pending.push_back(std::move(p));
            }
            return {};
        };
        // Blocks in flight: enough for the workers, and the same on every machine, so the
        // index comes out the same byte for byte whatever the number of cores.
        const size_t ahead = 8;
        osmium::unsigned_object_id_type lastId = 0;
        bool mustSort = false;
        // Without the relations, which the first pass read: a decoded block of them is
        // megabytes (members and roles), and a few in flight were most of the reading's memory.
        osmium::io::Reader reader{file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way, osmium::io::read_meta::no, pool};
        const double size = std::max<double>(1, static_cast<double>(reader.file_size()));
        const char* phase = "Reading nodes";
        while (auto read = reader.read()) {
            if (stopped()) return stoppedResult;
            auto buffer = std::make_shared<osmium::memory::Buffer>(std::move(read));
            bool nodes = false, ways = false;
            for (const auto& item : *buffer) {
                nodes |= item.type() == osmium::item_type::node;
                ways |= item.type() == osmium::item_type::way;
            }
            // The index changes only while no worker reads it: nodes after ways wait for them.
            if (nodes && std::any_of(pending.begin(), pending.end(), [](const Pending& p) { return p.readsLocations; }))
                while (!pending.empty())
                    if (auto r = settle(); !r) return R(r);
            if (nodes)
                for (const auto& node : buffer->select<osmium::Node>()) {
                    if (node.positive_id() < lastId) mustSort = true;
                    lastId = node.positive_id();
                    if (node.id() >= 0) locations->set(static_cast<osmium::unsigned_object_id_type>(node.id()), node.location());
                }
            if (ways && mustSort) {
                locations->sort();
                mustSort = false;
                lastId = std::numeric_limits<osmium::unsigned_object_id_type>::max();
            }
            Pending p{buffer, {}, true, ways};
            p.converted = pool.submit([buffer, &locations, &caps, &assemblerConfig, &filter] {
                return ConvertBlock(*buffer, *locations, caps, assemblerConfig, filter);
            });
            pending.push_back(std::move(p));
            while (pending.size() > ahead)
                if (auto r = settle(); !r) return R(r);
            if (const char* now = PhaseOf(*buffer)) phase = now;
            report(phase, 0.25, 0.9, static_cast<double>(reader.offset()) / size);
        }
        reader.close();
        while (!pending.empty()) {
            if (stopped()) return stoppedResult;
            if (auto r = settle(); !r) return R(r);
        }
        if (auto r = feed.Finish(stats); !r) return R(r);
    } catch (const std::exception& e) {
        return R::Fail(e.what());
    }
    if (stopped()) return stoppedResult;
    if (stats.nodes == 0) return R::Fail("it holds no map data (no nodes)");
    TileIndexWriter::FinishWatch finish;
    finish.stop = options.stop;
    finish.progress = [&](const char* phase, double f) {
        if (std::strcmp(phase, "Sorting") == 0) report(phase, 0.9, 0.95, f);
        else report(phase, 0.95, 1.0, f);
    };
    if (auto r = writer.Finish(finish); !r) return R(r);
    return stats;
}

}  // namespace mapkit::osm
