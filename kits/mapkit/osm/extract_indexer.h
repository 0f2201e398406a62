#pragma once
// Reads an OpenStreetMap extract once and writes its tile index: roads, waterways, areas,
// buildings and points of interest, each converted into a feature record and listed under the
// tiles it touches. Two passes with libosmium's parallel decoding: the check of every block,
// which also reads the multipolygon relations; then nodes (their locations into an index: memory
// for small files, a scratch file for large ones), ways and the assembled areas. The reading
// thread stores the locations and hands the converted blocks, in the file's order, to a thread
// that writes the index (feature_feed.h); the workers look up the ways' points and convert whole
// blocks, so the index is the same whatever the number of cores.
#include <atomic>
#include <cstdint>
#include <filesystem>

#include "engine/core/result.h"
#include "kits/mapkit/map_source.h"
#include "kits/mapkit/tile_index.h"

namespace mapkit::osm {

struct IndexBuildStats {
    uint64_t nodes = 0, ways = 0, relations = 0;
    uint64_t features = 0;    // records written
    uint64_t references = 0;  // (tile, feature) pairs listed
    uint64_t overTileCap = 0;   // features left out: they span more tiles than one may
    uint64_t overIndexCap = 0;  // features left out: the index was full for this extract's size
    bool locationsOnDisk = false;
};

// What an extract may put into its index. Each point of a line lists the tiles its segment
// crosses and an area the tiles of its box, so a few bytes of a crafted file can ask for
// millions of tiles: the caps keep the index to a multiple of the extract (see CapsFor).
struct IndexCaps {
    size_t tilesPerFeature = 0;
    uint64_t references = 0;  // (tile, feature) pairs in the whole index
    uint64_t walk = 0;        // tiles visited while gathering them
};
IndexCaps CapsFor(uint64_t extractBytes);

struct IndexBuildOptions {
    MapProgressFn progress;
    uint64_t locationsOnDiskAbove = 16ull << 20;
    std::filesystem::path scratchDir;  // for the on-disk node locations
    // Looked at between blocks: once true the build fails with kMapReadingStopped.
    const std::atomic<bool>* stop = nullptr;
};

// Writes the index to `indexPath` (the caller renames it into place). Fails with the reader's
// reason for a file that is not a readable extract.
engine::Result<IndexBuildStats> BuildTileIndex(const std::filesystem::path& extract, const std::filesystem::path& indexPath,
                                               const ExtractStamp& stamp, const IndexBuildOptions& options);
// The same into a writer the caller made (one in memory, say); the caller then opens it.
engine::Result<IndexBuildStats> BuildTileIndex(const std::filesystem::path& extract, TileIndexWriter& writer,
                                               const ExtractStamp& stamp, const IndexBuildOptions& options);

}  // namespace mapkit::osm
