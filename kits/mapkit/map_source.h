#pragma once
// Where a tile's features come from: a real OpenStreetMap extract (read once into a tile index
// in the data folder) or the procedural town, which covers every place on Earth. The game asks
// ChooseMapSource for the source of its position once, on a worker thread (the first start
// on a new extract reads the whole file), then asks that source for tiles, also off the main
// thread.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "kits/mapkit/features/geo.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/features/map_features.h"

namespace mapkit {

class MapSource {
public:
    virtual ~MapSource() = default;
    // "osm:liechtenstein.osm.pbf" or "procedural".
    virtual std::string name() const = 0;
    // True when this source has map data at the coordinate.
    virtual bool Covers(GeoCoordinate c) const = 0;
    // Every feature touching the tile. Thread-safe: tile loads run on worker threads.
    virtual engine::Result<TileFeatures> LoadTile(TileId tile) const = 0;
};

// At most this many points of interest per tile, so the map stays readable.
constexpr size_t kMaxPoisPerTile = 12;

// How far reading a map has got, for the loading screen: polled from the main thread while a
// worker reads. `text` is a line for the player, e.g. "Reading map liechtenstein.osm.pbf: 40%".
class MapLoadProgress {
public:
    void Set(double fraction, std::string text);
    double fraction() const { return _fraction.load(std::memory_order_relaxed); }  // 0 .. 1
    std::string text() const;

private:
    std::atomic<double> _fraction{0};
    mutable std::mutex _mutex;
    std::string _text;
};

// Called on the reading thread with the fraction done (0 .. 1) and a line for the player.
using MapProgressFn = std::function<void(double fraction, const std::string& text)>;

// The procedural town: the same tile always gives the same streets, blocks and places.
std::shared_ptr<MapSource> MakeProceduralSource();

struct ExtractOptions {
    std::filesystem::path indexDir;  // where tile indexes are kept (the data folder's map-index/)
    MapProgressFn progress;          // may be empty
    // When it becomes true, an indexing gives up between blocks and leaves no index behind.
    const std::atomic<bool>* stop = nullptr;
    // Node locations of extracts larger than this go to a file beside the index instead of
    // memory, so a country extract reads on a laptop.
    uint64_t locationsOnDiskAbove = 16ull << 20;
    // The free space an index leaves on its disk; where it cannot be written, an extract up to
    // 64 MB is indexed into memory for the run instead.
    DiskRoom disk;
};

// Opens an extract (.osm.pbf, .osm, .osm.bz2, .osm.gz) through its tile index, building the
// index first when there is none or the extract changed. A broken index is moved aside and
// rebuilt. Fails with a message naming the file and what to do.
engine::Result<std::shared_ptr<MapSource>> OpenOsmExtract(const std::filesystem::path& extract,
                                                          const ExtractOptions& options);

// The same, shared by the whole run: an extract (by path, size and time) is opened once, and a
// second caller for it waits for the first reading instead of reading it again. The loading
// screen reads ahead through it; the map scene then finds the extract open.
engine::Result<std::shared_ptr<MapSource>> OpenOsmExtractShared(const std::filesystem::path& extract,
                                                                const ExtractOptions& options);

// Reads every candidate extract ahead on a worker (indexing those that have no index yet), once
// per run; MapReading() shows how far it is. Returns at once.
void ReadMapsAhead(const MapConfig& config, const std::filesystem::path& dataDir);
// Progress of the reading ahead: 0 before and while nothing needs reading, 1 when done.
MapLoadProgress& MapReading();
// Waits for the reading ahead to finish (at exit, and in tests).
void FinishReadingAhead();
// The run is ending: every reading of a map gives up within a block (an indexing leaves no
// half index; the next start indexes again) and none starts until the next boot. The map
// ring calls it on quit, before it joins its workers; the exit handler too.
void StopMapReading();
bool MapReadingStopped();
// What a reading given up on fails with.
inline constexpr std::string_view kMapReadingStopped = "the reading was stopped";

// The extract shipped with the game (data/maps/liechtenstein.osm.pbf of the source tree).
std::filesystem::path ShippedExtractPath();

// Extracts to try, in order: `config.extracts` (--map), the data folder's maps/ (sorted by
// name), then the shipped one when `config.useShippedExtract`.
std::vector<std::filesystem::path> ExtractCandidates(const MapConfig& config, const std::filesystem::path& dataDir);

struct MapSourceChoice {
    std::shared_ptr<MapSource> source;  // never null: the procedural town when no extract covers
    // Clear lines for the player and the log: which file could not be read and why, or why
    // the procedural town was chosen. Empty when the first extract covered the position.
    std::vector<std::string> messages;
};

// Picks the first extract (in ExtractCandidates order) that covers `position`, else the
// procedural town, logging each reason. Indexes live in `dataDir`/map-index. Long: run it off
// the main thread; `progress` gets the reading progress (and large files a line on stderr).
MapSourceChoice ChooseMapSource(GeoCoordinate position, const MapConfig& config,
                                const std::filesystem::path& dataDir, MapProgressFn progress = {});

// Tile indexes of `dataDir`.
std::filesystem::path MapIndexDir(const std::filesystem::path& dataDir);

}  // namespace mapkit
