#pragma once
// The tile index of one extract, kept in the data folder so later starts never read the
// extract again. Each feature is one record, stored once and listed under every tile it
// touches. Layout (little endian):
//   header (128 bytes): magic "PURRTIDX", version, the extract's size, mtime and a hash of its
//     first 64 KiB, the file's own size, the sections' offsets and counts, the data bounds,
//     a hash of the tile table, and a hash of the header itself;
//   records: u32 length + u32 check + bytes, each;
//   tile table: (u32 x, u32 y, u64 first reference, u64 reference count, u64 check of the
//     tile's references), sorted by (x, y);
//   references: u64 record offsets (relative to the records section).
// Opening checks the header and the tile table; a tile's references and each record are checked
// as the tile reads them (a country's index opens without reading it all), and a damaged one
// sets the file aside so the next start builds it again. Writing keeps only a fixed run of
// references in memory: full runs are sorted into a scratch file beside the index and merged
// when the table is written, so building a country's index needs no more memory than a town's.
// Every file is created afresh (never through a link, never over an existing one), and only
// regular files are opened, without waiting on a FIFO or a device.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "kits/mapkit/features/geo.h"

namespace mapkit {

// Identifies one state of an extract file: a changed extract gets a new index.
struct ExtractStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t headHash = 0;  // FNV-1a of the first 64 KiB
    bool operator==(const ExtractStamp&) const = default;
};
engine::Result<ExtractStamp> StampOf(const std::filesystem::path& file);

// Creates `path` for reading and writing with mode 0600, only if nothing is there: a link, a
// FIFO or a leftover file at the path is refused (and left as it is), never followed or
// truncated. Returns the descriptor.
engine::Result<int> CreateFileExclusive(const std::filesystem::path& path);

// How much of its disk the index may take: writing stops with a clear error where fewer than
// `margin` bytes would stay free, so a first start never takes the room the save needs.
struct DiskRoom {
    static constexpr uint64_t kMargin = 64ull << 20;
    // Free bytes for us on the disk holding the folder; empty asks the file system.
    std::function<uint64_t(const std::filesystem::path& folder)> freeBytes;
    uint64_t margin = kMargin;
    // Fails, naming the folder and the figures, when writing `bytes` more there would leave
    // less than the margin free.
    engine::Result<void> Check(const std::filesystem::path& folder, uint64_t bytes) const;
};

class TileIndex;
struct TileIndexOpened;

// What Finish looks at while it merges the runs: `stop`, checked every few thousand
// references, gives up with kMapReadingStopped (the caller removes the unfinished file);
// `progress` gets the phase ("Sorting": the runs merged to count the tiles; "Writing
// tiles": merged again into the table) and its fraction done, 0 .. 1.
struct IndexFinishWatch {
    const std::atomic<bool>* stop = nullptr;
    std::function<void(const char* phase, double fraction)> progress;
};

class TileIndexWriter {
public:
    using FinishWatch = IndexFinishWatch;
    static constexpr size_t kRunReferences = 1 << 18;  // 4 MB of (tile, record) pairs per sorted run
    // `runReferences` (at least 1) is the references held in memory before a run goes to scratch.
    // The file and its scratch beside it are created exclusively and kept within `room`.
    static engine::Result<std::unique_ptr<TileIndexWriter>> Create(const std::filesystem::path& path,
                                                                   const ExtractStamp& stamp,
                                                                   size_t runReferences = kRunReferences,
                                                                   DiskRoom room = {});
    // The same index held in anonymous memory (its scratch too), for a disk it cannot be written
    // to; OpenWritten() then opens it.
    static engine::Result<std::unique_ptr<TileIndexWriter>> CreateInMemory(const ExtractStamp& stamp,
                                                                           size_t runReferences = kRunReferences);
    ~TileIndexWriter();
    TileIndexWriter(const TileIndexWriter&) = delete;
    TileIndexWriter& operator=(const TileIndexWriter&) = delete;

    // Stores a record once and lists it under each tile (zoom 17) of `tiles`.
    engine::Result<void> Add(std::string_view record, const std::vector<TileId>& tiles);
    void Extend(GeoCoordinate c);  // grows the data bounds
    // Writes the tile table and the header and closes the file.
    engine::Result<void> Finish() { return Finish(FinishWatch{}); }
    engine::Result<void> Finish(const FinishWatch& watch);
    // The index written into memory, once Finish() succeeded.
    TileIndexOpened OpenWritten();
    size_t recordCount() const { return _records; }
    size_t spilledRuns() const { return _runEnds.size() + (_spilling.valid() ? 1 : 0); }
    const std::filesystem::path& path() const { return _path; }  // empty in memory
    bool inMemory() const { return _inMemory; }
    // True once writing a file failed (its disk full, its room used up, an I/O error): the
    // same index may still be written into memory.
    bool writeFailed() const { return _writeFailed; }

private:
    TileIndexWriter() = default;
    engine::Result<void> begin(const ExtractStamp& stamp, size_t runReferences);
    engine::Result<void> write(const void* data, size_t size);
    engine::Result<void> flush();
    engine::Result<void> spillRun();
    engine::Result<void> settleSpill();
    engine::Result<void> failed(engine::Result<void> r);
    engine::Result<void> room(uint64_t bytes) const;
    struct Merge;

    int _fd = -1;
    bool _inMemory = false;
    bool _writeFailed = false;
    bool _finished = false;
    DiskRoom _room;
    std::filesystem::path _path;
    ExtractStamp _stamp;
    uint64_t _recordBytes = 0;
    size_t _records = 0;
    std::vector<std::pair<uint64_t, uint64_t>> _run;  // (tile key, record offset), not yet spilled
    size_t _runLimit = kRunReferences;
    int _scratchFd = -1;            // sorted runs, unlinked as soon as it is open
    std::vector<uint64_t> _runEnds;  // end of each run in the scratch file, in references
    // The last full run, sorted and written on a thread of its own while the next one fills;
    // its result is the references it wrote.
    std::vector<std::pair<uint64_t, uint64_t>> _spillRun;
    std::future<engine::Result<uint64_t>> _spilling;
    GeoBounds _bounds{90, 180, -90, -180};
    std::vector<char> _buffer;
};

enum class IndexState { Ok, Missing, Stale, Broken };

struct TileIndexOpened {
    std::unique_ptr<TileIndex> index;  // set when state is Ok
    IndexState state = IndexState::Missing;
    std::string why;  // for Stale and Broken
};

class TileIndex {
public:
    using Opened = TileIndexOpened;
    // Maps the index; `expected` is the extract's current stamp. Only a regular file is opened:
    // a link, a FIFO or a device at the path is Broken.
    static Opened Open(const std::filesystem::path& path, const ExtractStamp& expected);
    // An index image held in memory (a fuzzer's input, a test's), copied.
    static Opened OpenImage(std::string_view image, const ExtractStamp& expected);
    ~TileIndex();
    TileIndex(const TileIndex&) = delete;
    TileIndex& operator=(const TileIndex&) = delete;

    bool HasTile(TileId tile) const;
    // The records listed under a tile (views into the mapped file). Fails on a damaged reference
    // or record; the file is then set aside (once) so the next start builds it again.
    engine::Result<std::vector<std::string_view>> Records(TileId tile) const;
    GeoBounds bounds() const { return _bounds; }
    size_t tileCount() const { return _tileCount; }
    TileId tileAt(size_t i) const;  // i < tileCount(), in table order
    size_t fileSize() const { return _size; }

    struct TileEntry;  // the file's tile table entry

private:
    friend class TileIndexWriter;
    TileIndex() = default;
    static Opened OpenMapped(int fd, const std::filesystem::path& path, const ExtractStamp& expected);
    static Opened Check(std::unique_ptr<TileIndex> index, const ExtractStamp& expected);
    const TileEntry* find(TileId tile) const;
    engine::Result<std::vector<std::string_view>> damaged(std::string why) const;

    const char* _data = nullptr;
    size_t _size = 0;
    bool _mapped = false;
    std::vector<uint64_t> _image;  // the bytes of an image opened from memory, 8-byte aligned
    std::filesystem::path _path;   // empty for one in memory
    uint64_t _device = 0, _inode = 0;
    mutable std::atomic<bool> _setAside{false};
    const char* _records = nullptr;
    uint64_t _recordsSize = 0;
    const TileEntry* _table = nullptr;
    size_t _tileCount = 0;
    const uint64_t* _refs = nullptr;
    uint64_t _refCount = 0;
    GeoBounds _bounds{};
};

// Moves a broken index aside (INDEX.unreadable-<time>, the engine's one scheme), so nothing
// is lost, and logs why.
void SetIndexAside(const std::filesystem::path& index, const std::string& why);

// Recomputes every check of an index image (records, references, table, header) so that a
// fuzzer or a test reaches the structural checks behind them. An image too damaged to walk is
// left as it is.
void ResealTileIndex(std::string& image);

}  // namespace mapkit
