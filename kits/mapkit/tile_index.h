#pragma once
// The tile index of one extract, kept in the data folder so later starts never read the
// extract again. Each feature is one record, stored once and listed under every tile it
// touches. Layout (little endian):
//   header (128 bytes): magic "PURRTIDX", version, the extract's size, mtime and a hash of its
//     first 64 KiB, the file's own size, the sections' offsets and counts, the data bounds,
//     a hash of the tile table, and a hash of the header itself;
//   records: u32 length + bytes, each;
//   tile table: (u32 x, u32 y, u64 first reference, u64 reference count), sorted by (x, y);
//   references: u64 record offsets (relative to the records section).
// Opening checks the header and the tile table; references and records are checked as a tile
// reads them. Writing keeps only a fixed run of references in memory: full runs are sorted into
// a scratch file beside the index and merged when the table is written, so building a country's
// index needs no more memory than a town's.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "kits/mapkit/geo.h"

namespace mapkit {

// Identifies one state of an extract file: a changed extract gets a new index.
struct ExtractStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t headHash = 0;  // FNV-1a of the first 64 KiB
    bool operator==(const ExtractStamp&) const = default;
};
engine::Result<ExtractStamp> StampOf(const std::filesystem::path& file);

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull);

class TileIndexWriter {
public:
    static constexpr size_t kRunReferences = 1 << 18;  // 4 MB of (tile, record) pairs per sorted run
    // `runReferences` (at least 1) is the references held in memory before a run goes to scratch.
    static engine::Result<std::unique_ptr<TileIndexWriter>> Create(const std::filesystem::path& path,
                                                                   const ExtractStamp& stamp,
                                                                   size_t runReferences = kRunReferences);
    ~TileIndexWriter();
    TileIndexWriter(const TileIndexWriter&) = delete;
    TileIndexWriter& operator=(const TileIndexWriter&) = delete;

    // Stores a record once and lists it under each tile (zoom 17) of `tiles`.
    engine::Result<void> Add(std::string_view record, const std::vector<TileId>& tiles);
    void Extend(GeoCoordinate c);  // grows the data bounds
    // Writes the tile table and the header and closes the file.
    engine::Result<void> Finish();
    size_t recordCount() const { return _records; }
    size_t spilledRuns() const { return _runEnds.size(); }

private:
    TileIndexWriter() = default;
    engine::Result<void> write(const void* data, size_t size);
    engine::Result<void> flush();
    engine::Result<void> spillRun();
    struct Merge;

    int _fd = -1;
    std::filesystem::path _path;
    ExtractStamp _stamp;
    uint64_t _recordBytes = 0;
    size_t _records = 0;
    std::vector<std::pair<uint64_t, uint64_t>> _run;  // (tile key, record offset), not yet spilled
    size_t _runLimit = kRunReferences;
    int _scratchFd = -1;            // sorted runs, unlinked as soon as it is open
    std::vector<uint64_t> _runEnds;  // end of each run in the scratch file, in references
    GeoBounds _bounds{90, 180, -90, -180};
    std::vector<char> _buffer;
};

enum class IndexState { Ok, Missing, Stale, Broken };

class TileIndex {
public:
    struct Opened {
        std::unique_ptr<TileIndex> index;  // set when state is Ok
        IndexState state = IndexState::Missing;
        std::string why;  // for Stale and Broken
    };
    // Maps the index; `expected` is the extract's current stamp.
    static Opened Open(const std::filesystem::path& path, const ExtractStamp& expected);
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    bool HasTile(TileId tile) const;
    // The records listed under a tile (views into the mapped file); fails on a damaged offset.
    engine::Result<std::vector<std::string_view>> Records(TileId tile) const;
    GeoBounds bounds() const { return _bounds; }
    size_t tileCount() const { return _tileCount; }
    size_t fileSize() const { return _size; }

    struct TileEntry;  // the file's tile table entry

private:
    TileIndex() = default;
    const TileEntry* find(TileId tile) const;

    const char* _data = nullptr;
    size_t _size = 0;
    const char* _records = nullptr;
    uint64_t _recordsSize = 0;
    const TileEntry* _table = nullptr;
    size_t _tileCount = 0;
    const uint64_t* _refs = nullptr;
    uint64_t _refCount = 0;
    GeoBounds _bounds{};
};

}  // namespace mapkit
