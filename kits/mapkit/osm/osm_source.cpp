// An OpenStreetMap extract as a map source: opened through its tile index in the data folder,
// which is built on the first open and whenever the extract changes.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <ctime>
#include <system_error>

#include "engine/log/log.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/osm/extract_indexer.h"
#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/tile_index.h"

namespace mapkit {
namespace fs = std::filesystem;
namespace {
using SourceResult = engine::Result<std::shared_ptr<MapSource>>;

Polygon ToPolygon(const osm::FeatureRecord& r) {
    Polygon p;
    for (size_t i = 0; i < r.rings.size(); ++i) {
        Ring ring;
        ring.reserve(r.rings[i].size());
        for (auto pt : r.rings[i]) ring.push_back(osm::ToMercator(pt));
        if (i == 0) p.outer = std::move(ring);
        else p.holes.push_back(std::move(ring));
    }
    return p;
}

Polyline ToLine(const std::vector<osm::FixedPoint>& pts) {
    Polyline line;
    line.reserve(pts.size());
    for (auto pt : pts) line.push_back(osm::ToMercator(pt));
    return line;
}

class OsmExtractSource final : public MapSource {
public:
    OsmExtractSource(std::string name, std::unique_ptr<TileIndex> index) : _name(std::move(name)), _index(std::move(index)) {}

    std::string name() const override { return _name; }

    // Covered where the extract has features within two tiles of the position (an extract's
    // bounding box also holds the empty land around a country).
    bool Covers(GeoCoordinate c) const override {
        if (!IsValidCoordinate(c)) return false;
        const TileId t = TileId::Containing(c);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (_index->HasTile({kTileZoom, t.x + dx, t.y + dy})) return true;
        return false;
    }

    engine::Result<TileFeatures> LoadTile(TileId tile) const override {
        using R = engine::Result<TileFeatures>;
        if (!tile.valid() || tile.zoom != kTileZoom) return R::Fail(fmt::format("{}: no such tile {}", _name, tile.name()));
        auto records = _index->Records(tile);
        if (!records) return R::Fail(fmt::format("{}: {} ({})", _name, records.message(), tile.name()));
        TileFeatures f;
        f.tile = tile;
        struct RankedPoi {
            uint8_t rank;
            PointOfInterest poi;
        };
        std::vector<RankedPoi> pois;
        for (std::string_view bytes : *records) {
            auto decoded = osm::Decode(bytes);
            if (!decoded) return R::Fail(fmt::format("{}: {} ({})", _name, decoded.message(), tile.name()));
            osm::FeatureRecord& r = *decoded;
            if (r.rings.empty() || r.rings.front().empty()) continue;
            switch (r.kind) {
                case osm::RecordKind::Road:
                    f.roads.push_back({static_cast<RoadClass>(r.subKind), ToLine(r.rings.front()), std::move(r.name), r.layer, r.tunnel});
                    break;
                case osm::RecordKind::Waterway: f.waterways.push_back({ToLine(r.rings.front()), r.a}); break;
                case osm::RecordKind::Area:
                    f.areas.push_back({static_cast<AreaKind>(r.subKind), ToPolygon(r), r.layer, std::move(r.name)});
                    break;
                case osm::RecordKind::Building:
                    f.buildings.push_back({ToPolygon(r), r.a, r.b, static_cast<BuildingUse>(r.subKind), r.colour});
                    break;
                case osm::RecordKind::Poi:
                    pois.push_back({r.poiRank, {std::move(r.key), std::move(r.name), std::move(r.category),
                                                osm::ToMercator(r.rings.front().front())}});
                    break;
            }
        }
        // Landmarks first, then by key: the same dozen every time.
        std::sort(pois.begin(), pois.end(), [](const RankedPoi& a, const RankedPoi& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.poi.key < b.poi.key;
        });
        for (auto& candidate : pois) {
            if (f.pois.size() == kMaxPoisPerTile) break;
            // A place mapped twice (a node inside its building) is one supply point.
            const bool twice = std::any_of(f.pois.begin(), f.pois.end(), [&](const PointOfInterest& p) {
                return p.name == candidate.poi.name && std::hypot(p.position.x - candidate.poi.position.x,
                                                                  p.position.y - candidate.poi.position.y) < 100;
            });
            if (!twice) f.pois.push_back(std::move(candidate.poi));
        }
        return f;
    }

private:
    std::string _name;
    std::unique_ptr<TileIndex> _index;
};

bool SupportedName(const std::string& name) {
    for (const char* ext : {".osm.pbf", ".pbf", ".osm", ".osm.bz2", ".osm.gz", ".opl"})
        if (name.size() > std::string_view(ext).size() && name.ends_with(ext)) return true;
    return false;
}

// "…/map-index/liechtenstein.osm.pbf-1a2b3c4d5e6f7a8b.tiles": one index per extract path.
fs::path IndexPathFor(const fs::path& extract, const fs::path& indexDir) {
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(extract, ec);
    if (ec) absolute = fs::absolute(extract);
    return indexDir / fmt::format("{}-{:016x}.tiles", extract.filename().string(), Fnv1a(absolute.string()));
}

// Moves a broken index aside under its own modification time, so nothing is lost.
void MoveAside(const fs::path& index, const std::string& why) {
    std::error_code ec;
    struct stat st {};
    std::time_t t = ::stat(index.c_str(), &st) == 0 ? st.st_mtime : 0;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    fs::path aside = index.string() + ".broken-" + stamp;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = index.string() + ".broken-" + stamp + "-" + std::to_string(n);
    fs::rename(index, aside, ec);
    if (ec) {
        engine::Log::Warningf("map: tile index {} is unreadable ({}) and could not be moved aside: {}; building it again",
                              index.string(), why, ec.message());
        fs::remove(index, ec);
    } else {
        engine::Log::Warningf("map: tile index {} is unreadable ({}); kept it as {} and building it again", index.string(),
                              why, aside.filename().string());
    }
}

// Half-written indexes of runs that died while indexing (their process is gone).
void RemoveDeadTemporaries(const fs::path& index) {
    std::error_code ec;
    const std::string prefix = index.filename().string() + ".tmp-";
    for (const auto& entry : fs::directory_iterator(index.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
    }
}

// Where the index lives: the data folder's index folder, kept to its owner like the save; with
// no data folder, a folder of this user's own under the system's temporary folder (one somebody
// else made, or a link, is not used: the index then lives in a fresh folder for this run).
fs::path PrivateIndexDir(const fs::path& wanted) {
    std::error_code ec;
    fs::path dir = wanted.empty() ? fs::temp_directory_path(ec) / fmt::format("purrsuit-map-index-{}", ::getuid()) : wanted;
    fs::create_directories(dir, ec);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
        if ((st.st_mode & 077) != 0) ::chmod(dir.c_str(), 0700);
        return dir;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "purrsuit-map-index-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        engine::Log::Warningf("map: {} is not a folder of this user's own; the tile index goes to {} for this run",
                              dir.string(), pattern);
        return pattern;
    }
    return dir;
}
}  // namespace

SourceResult OpenOsmExtract(const fs::path& extract, const ExtractOptions& options) {
    const std::string file = extract.string();
    const std::string name = "osm:" + extract.filename().string();
    std::error_code ec;
    if (!fs::exists(extract, ec))
        return SourceResult::Fail(fmt::format("map file {} not found: check the path given to --map", file));
    auto stamp = StampOf(extract);
    if (!stamp) return SourceResult::Fail(fmt::format("map file {} cannot be read: {}", file, stamp.message()));
    if (stamp->size == 0)
        return SourceResult::Fail(fmt::format("map file {} is empty: give an OpenStreetMap extract (.osm.pbf or .osm)", file));
    if (!SupportedName(extract.filename().string()))
        return SourceResult::Fail(fmt::format(
            "map file {} is not an OpenStreetMap extract: its name should end in .osm.pbf, .osm, .osm.bz2 or .osm.gz", file));

    const fs::path indexDir = PrivateIndexDir(options.indexDir);
    const fs::path indexPath = IndexPathFor(extract, indexDir);
    TileIndex::Opened opened = TileIndex::Open(indexPath, *stamp);
    if (opened.state == IndexState::Ok) {
        engine::Log::Infof("map: {} from its tile index ({} tiles)", name, opened.index->tileCount());
        return std::shared_ptr<MapSource>(std::make_shared<OsmExtractSource>(name, std::move(opened.index)));
    }
    if (opened.state == IndexState::Broken) MoveAside(indexPath, opened.why);
    if (opened.state == IndexState::Stale) engine::Log::Infof("map: {} changed since it was indexed; indexing it again", file);

    // First read of this extract: index it under a temporary name, then move it into place.
    RemoveDeadTemporaries(indexPath);
    const bool large = stamp->size > (16u << 20);
    int lastDecile = -1;
    osm::IndexBuildOptions build;
    build.locationsOnDiskAbove = options.locationsOnDiskAbove;
    build.scratchDir = indexDir;
    build.progress = [&](double f, const std::string& text) {
        if (options.progress) options.progress(f, text);
        const int decile = static_cast<int>(f * 10);
        if (large && decile != lastDecile) engine::Log::Info("map: " + text);
        lastDecile = decile;
    };
    static std::atomic<unsigned> builds{0};  // two threads of one process may index at once
    const fs::path temporary = indexPath.string() + fmt::format(".tmp-{}-{}", ::getpid(), builds++);
    const auto started = std::chrono::steady_clock::now();
    engine::Log::Infof("map: indexing {} ({:.1f} MB) into {}", file, static_cast<double>(stamp->size) / 1e6, indexDir.string());
    auto built = osm::BuildTileIndex(extract, temporary, *stamp, build);
    if (!built) {
        fs::remove(temporary, ec);
        return SourceResult::Fail(fmt::format(
            "map file {} could not be read ({}): give a complete OpenStreetMap extract (.osm.pbf or .osm)", file,
            built.message()));
    }
    ::chmod(temporary.c_str(), 0600);
    fs::rename(temporary, indexPath, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return SourceResult::Fail(fmt::format("cannot store the tile index of {} in {}: {}", file, indexDir.string(), ec.message()));
    }
    opened = TileIndex::Open(indexPath, *stamp);
    if (opened.state != IndexState::Ok)
        return SourceResult::Fail(fmt::format("tile index of {} unreadable right after writing it: {}", file, opened.why));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Log::Infof("map: indexed {} in {:.2f} s: {} nodes, {} ways, {} relations, {} features on {} tiles{}", file, seconds,
                       built->nodes, built->ways, built->relations, built->features, opened.index->tileCount(),
                       built->locationsOnDisk ? " (node locations on disk)" : "");
    return std::shared_ptr<MapSource>(std::make_shared<OsmExtractSource>(name, std::move(opened.index)));
}

}  // namespace mapkit
