// An OpenStreetMap extract as a map source: opened through its tile index in the data folder,
// which is built on the first open and whenever the extract changes.
#include <fcntl.h>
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
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/services.h"
#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/random/hash.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/osm/extract_indexer.h"
#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/tile_index.h"

namespace mapkit {
namespace fs = std::filesystem;
namespace {
using SourceResult = engine::Result<std::shared_ptr<MapSource>>;

// Relies on the order the indexer stores: the first ring is the outline, the rest are holes.
// Without rings the polygon stays empty.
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
    OsmExtractSource(std::string name, std::unique_ptr<TileIndex> index, fs::path extract, ExtractOptions options)
        : _name(std::move(name)), _index(std::move(index)), _extract(std::move(extract)), _options(std::move(options)) {
        _options.progress = nullptr;  // a later rebuild runs on a tile worker, long after the loading bar
    }

    std::string name() const override { return _name; }

    // Covered where the extract has features within two tiles of the position (an extract's
    // bounding box also holds the empty land around a country).
    bool Covers(GeoCoordinate c) const override {
        if (!IsValidCoordinate(c)) return false;
        const TileId t = TileId::Containing(c);
        // Looks at up to 25 tiles, five by five around the position, and stops at the first one
        // present.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (_index->HasTile({kTileZoom, t.x + dx, t.y + dy})) return true;
        return false;
    }

    engine::Result<TileFeatures> LoadTile(TileId tile) const override {
        using R = engine::Result<TileFeatures>;
        if (!tile.valid() || tile.zoom != kTileZoom) return R::Fail(fmt::format("{}: no such tile {}", _name, tile.name()));
        if (auto fresh = rebuilt()) return fresh->LoadTile(tile);
        auto records = _index->Records(tile);
        if (!records) {
            // The index was found damaged (and set aside): build it again now, once, so this run's
            // tiles come whole instead of blank until the next start.
            if (auto fresh = rebuild()) return fresh->LoadTile(tile);
            return R::Fail(fmt::format("{}: {} ({})", _name, records.message(), tile.name()));
        }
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
    std::shared_ptr<const MapSource> rebuilt() const {
        std::lock_guard lock(_rebuildMutex);
        return _rebuilt;
    }
    std::shared_ptr<const MapSource> rebuild() const {
        std::lock_guard lock(_rebuildMutex);  // other workers wait for the one rebuild
        if (_rebuilt || _rebuildTried) return _rebuilt;
        _rebuildTried = true;
        auto fresh = OpenOsmExtract(_extract, _options);
        if (fresh) _rebuilt = *fresh;
        else engine::Log::Warningf("map: {} could not be indexed again: {}", _name, fresh.message());
        return _rebuilt;
    }

    std::string _name;
    std::unique_ptr<TileIndex> _index;
    fs::path _extract;
    ExtractOptions _options;
    mutable std::mutex _rebuildMutex;
    mutable bool _rebuildTried = false;
    mutable std::shared_ptr<const MapSource> _rebuilt;  // the index built again after damage was found
};

bool SupportedName(const std::string& name) {
    for (const char* ext : {".osm.pbf", ".pbf", ".osm", ".osm.bz2", ".osm.gz"})
        if (name.size() > std::string_view(ext).size() && name.ends_with(ext)) return true;
    return false;
}

// "…/map-index/liechtenstein.osm.pbf-1a2b3c4d5e6f7a8b.tiles": one index per extract path.
fs::path IndexPathFor(const fs::path& extract, const fs::path& indexDir) {
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(extract, ec);
    if (ec) absolute = fs::absolute(extract);
    return indexDir / fmt::format("{}-{:016x}.tiles", extract.filename().string(), engine::Fnv1a(absolute.string()));
}

// Half-written indexes of runs that died while indexing (their process is gone).
void RemoveDeadTemporaries(const fs::path& index) {
    std::error_code ec;
    const std::string prefix = index.filename().string() + ".tmp-";
    for (const auto& entry : fs::directory_iterator(index.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        // Parsing stops at the dash after the process id: "….tmp-4711-0" gives 4711. A name
        // without digits gives 0 and is left alone below.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH means it is
        // gone; a refusal for lack of rights means it still runs, and its file stays. Ids of zero
        // or less are excluded because kill would take them as process groups.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
    }
}

// A folder that is ours alone: a real folder (not a link), owned by this user, with group and
// other access taken away if it had any. Created when missing.
bool OwnFolder(const fs::path& dir) {
    ::mkdir(dir.c_str(), 0700);  // fails harmlessly when it exists
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
                      ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0);
    ::close(fd);
    return ours;
}

// Folders made for one run only, removed when it ends.
struct RunFolders {
    std::mutex mutex;
    std::vector<fs::path> paths;
    ~RunFolders() {
        std::error_code ec;
        for (const auto& p : paths) fs::remove_all(p, ec);
    }
};

// Where the index lives: the data folder's index folder, kept to its owner like the save. With
// no data folder, or one that is not ours, one folder of this user's own under the system's
// temporary folder, reused by every start. Only when somebody else holds that name (or planted
// a link there) does the index go to a fresh folder, removed at exit.
fs::path PrivateIndexDir(const fs::path& wanted) {
    std::error_code ec;
    if (!wanted.empty()) {
        fs::create_directories(wanted.parent_path(), ec);
        if (OwnFolder(wanted)) return wanted;
    }
    const fs::path shared = fs::temp_directory_path(ec) / fmt::format("purrsuit-map-index-{}", ::getuid());
    if (OwnFolder(shared)) {
        if (!wanted.empty())
            engine::Log::Warningf("map: {} is not a folder of this user's own; the tile index goes to {}", wanted.string(),
                                  shared.string());
        return shared;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "purrsuit-map-index-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
        RunFolders& runFolders = engine::Services::Get<RunFolders>();
        std::lock_guard lock(runFolders.mutex);
        runFolders.paths.emplace_back(pattern);
        engine::Log::Warningf("map: {} is not a folder of this user's own; the tile index goes to {} for this run",
                              (wanted.empty() ? shared : wanted).string(), pattern);
        return pattern;
    }
    return wanted.empty() ? shared : wanted;
}

// Up to this size an extract whose index cannot be written is indexed into memory for the run
// (the shipped one takes a few MB there); a larger one would take too much of it.
constexpr uint64_t kIndexInMemoryUpTo = 64ull << 20;

// Features over the caps are left out with one line for all of them.
void WarnLeftOut(const std::string& file, uint64_t extractBytes, const osm::IndexBuildStats& built) {
    const uint64_t left = built.overTileCap + built.overIndexCap;
    if (left == 0) return;
    const osm::IndexCaps caps = osm::CapsFor(extractBytes);
    std::string why;
    if (built.overTileCap) why = fmt::format("{} span more than {} tiles each", built.overTileCap, caps.tilesPerFeature);
    if (built.overIndexCap)
        why += fmt::format("{}{} came after the index had its fill for a file of {} KB: {} tile entries, {} tiles visited",
                           why.empty() ? "" : "; ", built.overIndexCap, (extractBytes + 1023) / 1024, caps.references, caps.walk);
    engine::Log::Warningf("map: {} {} of {} left out of its map ({})", left, left == 1 ? "feature" : "features", file, why);
}

SourceResult Opened(const std::string& name, std::unique_ptr<TileIndex> index, const fs::path& extract,
                    const ExtractOptions& options) {
    return std::shared_ptr<MapSource>(std::make_shared<OsmExtractSource>(name, std::move(index), extract, options));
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
        return Opened(name, std::move(opened.index), extract, options);
    }
    if (opened.state == IndexState::Broken) SetIndexAside(indexPath, opened.why);
    if (opened.state == IndexState::Stale) engine::Log::Infof("map: {} changed since it was indexed; indexing it again", file);

    // First read of this extract: index it under a temporary name, then move it into place.
    RemoveDeadTemporaries(indexPath);
    const bool large = stamp->size > (16u << 20);
    int lastDecile = -1;
    std::string lastPhase;
    osm::IndexBuildOptions build;
    build.locationsOnDiskAbove = options.locationsOnDiskAbove;
    build.scratchDir = indexDir;
    build.stop = options.stop;
    // A large extract takes minutes: the terminal gets a line at each phase and every tenth.
    build.progress = [&](double f, const std::string& text) {
        if (options.progress) options.progress(f, text);
        const int decile = static_cast<int>(f * 10);
        const std::string phase = text.substr(0, text.find_last_of(' '));
        if (large && (decile != lastDecile || phase != lastPhase)) engine::Log::Status("map: " + text);
        lastDecile = decile;
        lastPhase = phase;
    };
    static std::atomic<unsigned> builds{0};  // two threads of one process may index at once
    const fs::path temporary = indexPath.string() + fmt::format(".tmp-{}-{}", ::getpid(), builds++);
    const auto started = std::chrono::steady_clock::now();
    engine::Log::Statusf("map: indexing {} ({:.1f} MB) into {}", file, static_cast<double>(stamp->size) / 1e6, indexDir.string());
    auto unreadable = [&](const std::string& why) {
        return SourceResult::Fail(fmt::format(
            "map file {} could not be read ({}): give a complete OpenStreetMap extract (.osm.pbf or .osm)", file, why));
    };
    auto stopped = [&](const engine::Result<osm::IndexBuildStats>& r) { return !r && r.message() == kMapReadingStopped; };
    std::string cannotWrite;  // why the index cannot go to the disk
    bool created = false;     // the temporary is ours to remove (what was there before is not)
    engine::Result<osm::IndexBuildStats> built = engine::Result<osm::IndexBuildStats>::Fail("not built");
    {
        auto writer = TileIndexWriter::Create(temporary, *stamp, TileIndexWriter::kRunReferences, options.disk);
        if (writer) {
            created = true;
            built = osm::BuildTileIndex(extract, **writer, *stamp, build);
            if (stopped(built)) {
                (*writer).reset();  // closed before it goes
                fs::remove(temporary, ec);
                engine::Log::Infof("map: indexing {} stopped; the next start indexes it again", file);
                return SourceResult::Fail(std::string(kMapReadingStopped));
            }
            // The node locations' scratch beside the index is the same disk's trouble.
            if (!built && ((*writer)->writeFailed() || built.message().starts_with("cannot write node locations")))
                cannotWrite = built.message();
        } else {
            cannotWrite = writer.message();
        }
    }
    if (!cannotWrite.empty()) {
        // The disk is full or not ours to write: the map is still played, from memory.
        if (created) fs::remove(temporary, ec);
        if (stamp->size > kIndexInMemoryUpTo)
            return SourceResult::Fail(fmt::format("cannot store the tile index of {}: {}", file, cannotWrite));
        engine::Log::Warningf("map: cannot store the tile index of {} ({}); indexing it into memory for this run", file, cannotWrite);
        double shown = 0;  // the bar carries on from where the first try stopped
        build.progress = [&, first = build.progress](double f, const std::string& text) {
            shown = std::max(shown, f);
            first(shown, text);
        };
        build.locationsOnDiskAbove = UINT64_MAX;
        auto writer = TileIndexWriter::CreateInMemory(*stamp);
        if (!writer) return SourceResult::Fail(fmt::format("cannot store the tile index of {}: {}", file, writer.message()));
        built = osm::BuildTileIndex(extract, **writer, *stamp, build);
        if (stopped(built)) return SourceResult::Fail(std::string(kMapReadingStopped));
        if (!built) return unreadable(built.message());
        opened = (*writer)->OpenWritten();
        if (opened.state != IndexState::Ok)
            return SourceResult::Fail(fmt::format("tile index of {} unreadable right after writing it: {}", file, opened.why));
        engine::Log::Infof("map: indexed {} into memory: {} features on {} tiles", file, built->features, opened.index->tileCount());
        WarnLeftOut(file, stamp->size, *built);
        return Opened(name, std::move(opened.index), extract, options);
    }
    if (!built) {
        fs::remove(temporary, ec);
        return unreadable(built.message());
    }
    if (auto moved = engine::MoveIntoPlace(temporary, indexPath, engine::IfThere::Replace); !moved) {
        fs::remove(temporary, ec);
        return SourceResult::Fail(fmt::format("cannot store the tile index of {} in {}: {}", file, indexDir.string(), moved.message()));
    }
    opened = TileIndex::Open(indexPath, *stamp);
    if (opened.state != IndexState::Ok)
        return SourceResult::Fail(fmt::format("tile index of {} unreadable right after writing it: {}", file, opened.why));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine::Log::Statusf("map: indexed {} in {:.2f} s: {} nodes, {} ways, {} relations, {} features on {} tiles ({} entries){}",
                       file, seconds, built->nodes, built->ways, built->relations, built->features,
                       opened.index->tileCount(), built->references, built->locationsOnDisk ? " (node locations on disk)" : "");
    WarnLeftOut(file, stamp->size, *built);
    return Opened(name, std::move(opened.index), extract, options);
}

}  // namespace mapkit
