/*
 * Builds and reads a binary index from map tiles to feature records: a header, the records, a
 * table sorted by tile, and a list of record offsets. While writing, Add streams records out and
 * gathers (tile, offset) pairs, spilling full runs to a scratch file. Finish, called after the
 * last Add, merges the runs twice, first to count and so place the table and the list, then to
 * fill them, and writes the real header last. Reading goes through Check, which tests header,
 * table and extract stamp; references and records are tested only when Records asks for a tile.
 */
#include "kits/mapkit/tile_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/random/hash.h"
#include "kits/mapkit/map_source.h"

namespace mapkit {
namespace fs = std::filesystem;
namespace {
constexpr char kMagic[8] = {'P', 'U', 'R', 'R', 'T', 'I', 'D', 'X'};
// Check takes an equal number only, so raise it whenever the layout of the header, the table or
// the records changes; an index with another number is then reported as Broken.
constexpr uint32_t kVersion = 4;  // 3: a check per record and per tile's references; 4: building use, roof colour, area names
// How much of the extract StampOf hashes: enough to notice a different file without reading a
// large one whole.
constexpr size_t kHeadBytes = 64 * 1024;

// Written and read back as raw bytes, so field order, widths and the machine's byte order are the
// file format. The fields leave no padding, which keeps undefined bytes out of the header's hash;
// the asserts below hold the layout to that.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t headerSize;
    uint64_t extractSize;
    int64_t extractMtimeNs;
    uint64_t extractHeadHash;
    uint64_t fileSize;
    uint64_t recordsOffset;
    uint64_t recordsSize;
    uint64_t tableOffset;
    uint64_t tileCount;
    uint64_t refsOffset;
    uint64_t refCount;
    int32_t bounds[4];  // south, west, north, east in 1e-7 degrees
    uint64_t tableHash;
    uint64_t headerHash;  // of every byte before this field
};
static_assert(sizeof(Header) == 128);
static_assert(offsetof(Header, headerHash) == 120);

// x in the upper half and y in the lower, so keys sort by x and then y, the order `find` searches
// in. Going through uint32_t keeps a sign from spreading into the upper half. Tile 3/5 gives 3 *
// 2^32 + 5 = 12884901893. The zoom is not part of the key: tileAt gives kTileZoom back for each
// row.
uint64_t TileKey(TileId t) { return (static_cast<uint64_t>(static_cast<uint32_t>(t.x)) << 32) | static_cast<uint32_t>(t.y); }
// Rounds to the nearest 1e-7 degree: 47.1234567 becomes 471234567. Even 180 degrees is 1800000000,
// still within an int32_t.
int32_t Fixed(double deg) { return static_cast<int32_t>(std::lround(deg * 1e7)); }

std::string Errno() { return std::strerror(errno); }

// The tile table's check: eight bytes a step, so opening a country's index stays quick. Fed in
// pieces of whole words while the table is written (its entries are 24 bytes).
class TableHasher {
public:
    // The size has to be known before the first byte is fed, which is why Finish counts the tiles
    // in a walk of their own.
    explicit TableHasher(uint64_t size) : _h(0x9E3779B97F4A7C15ull ^ size) {}
    void Add(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            // Copied out instead of read through a cast pointer, since the bytes may start at an
            // unaligned address.
            uint64_t w;
            std::memcpy(&w, p, 8);
            _h = (_h ^ w) * 0xff51afd7ed558ccdull;
            _h ^= _h >> 32;
        }
        // Bytes short of a whole word wait here and are mixed in by Value. Only the last piece may
        // leave some: a leftover in the middle would be hashed out of order and differ from the
        // value TableHash gets in one go.
        _tail.append(p, size);
    }
    uint64_t Value() const { return engine::Fnv1a(_tail, _h); }

private:
    uint64_t _h;
    std::string _tail;
};

// Must agree with the streamed hash in Finish: the same total size as the seed, the same bytes in
// the same order.
uint64_t TableHash(std::string_view bytes) {
    TableHasher h(bytes.size());
    h.Add(bytes.data(), bytes.size());
    return h.Value();
}

// A record's check, stored before its bytes: a reference that lands anywhere but on a record's
// start, or a scribbled record, fails it.
uint32_t RecordCheck(std::string_view bytes) {
    // The length goes into the starting value, so it is part of the check as well. The two halves
    // are then folded together, so the 32 bits that are stored depend on all 64.
    const uint64_t h = engine::Fnv1a(bytes, engine::kFnv1aBasis ^ bytes.size());
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// The check of one tile's references, fed a reference at a time while they are written.
class RefsHasher {
public:
    // The seed is the tile's key where the table's hasher takes a size, so a list of references
    // that belongs to one tile does not pass for another's.
    explicit RefsHasher(uint64_t tileKey) : _h(tileKey) {}
    void Add(uint64_t ref) { _h.Add(&ref, sizeof ref); }
    uint64_t Value() const { return _h.Value(); }

private:
    TableHasher _h;
};

// The reader's side of RefsHasher: whole references in one go come to the same value as one at a
// time, as each is exactly one word. A change here needs the same change there.
uint64_t RefsCheck(uint64_t tileKey, const char* refs, uint64_t count) {
    TableHasher h(tileKey);
    h.Add(refs, count * sizeof(uint64_t));
    return h.Value();
}

// Words for an error message, asked for once a path has turned out not to be a regular file. "a
// link" can only come from the lstat in Open, as stat and fstat report what a link points to.
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}
}  // namespace

// One row of the table. `firstRef` and `refCount` count references of eight bytes, not bytes, and
// `firstRef` starts from the beginning of the reference list. Rows go to the file and into the
// hash as raw memory, so the struct must stay free of padding.
struct TileIndex::TileEntry {
    uint32_t x;
    uint32_t y;
    uint64_t firstRef;
    uint64_t refCount;
    uint64_t refsCheck;
};
static_assert(sizeof(TileIndex::TileEntry) == 32);

// Identifies an extract by size, modification time and a hash of its first 64 KiB. The writer
// stores the stamp in the header, and Check compares it to tell whether the index still fits the
// extract.
engine::Result<ExtractStamp> StampOf(const fs::path& file) {
    using R = engine::Result<ExtractStamp>;
    // A FIFO or a device is never opened (that could wait for good); the type is checked again
    // on the open file, which is opened without waiting, in case the path changed in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return R::Fail(fmt::format("{}: {}", file.string(), Errno()));
    if (!S_ISREG(st.st_mode)) return R::Fail(fmt::format("{}: not a regular file ({})", file.string(), KindOf(st.st_mode)));
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return R::Fail(fmt::format("{}: {}", file.string(), Errno()));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return R::Fail(fmt::format("{}: not a regular file ({})", file.string(), KindOf(st.st_mode)));
    }
    std::string head(kHeadBytes, '\0');
    ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got < 0) return R::Fail(fmt::format("{}: {}", file.string(), Errno()));
    // A file shorter than the buffer is hashed over its own bytes only, without the zeros behind
    // them.
    head.resize(static_cast<size_t>(got));
    ExtractStamp s;
    s.size = static_cast<uint64_t>(st.st_size);
    // Whole seconds and the rest joined into one count: 12 s and 5 ns give 12000000005.
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.headHash = engine::Fnv1a(head);
    return s;
}

// O_EXCL makes the call fail if anything has the name, a dangling link included, so an existing
// file is not truncated or written through. Read access is needed too, as the scratch file is read
// back by Merge. The caller owns the descriptor.
engine::Result<int> CreateFileExclusive(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno == EEXIST)
        return engine::Result<int>::Fail(
            fmt::format("cannot create {}: something is already there (a link or a leftover file), left as it is", path.string()));
    return engine::Result<int>::Fail(fmt::format("cannot create {}: {}", path.string(), Errno()));
}

// Succeeds when `bytes` can be written with `margin` still left over. `freeBytes`, when set,
// replaces the question to the file system. An empty folder, the parent of a bare file name, means
// the current one.
engine::Result<void> DiskRoom::Check(const fs::path& folder, uint64_t bytes) const {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    uint64_t free = 0;
    if (freeBytes) {
        free = freeBytes(where);
    } else {
        struct statvfs vfs {};
        if (::statvfs(where.c_str(), &vfs) != 0) return {};  // no figure: the writes themselves say
        free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    }
    // Testing `free >= margin` first keeps the unsigned subtraction from wrapping. With a margin
    // of 100 and 150 free, 50 bytes pass and 51 do not.
    if (free >= margin && free - margin >= bytes) return {};
    return engine::Result<void>::Fail(fmt::format("the disk holding {} has {:.1f} MB free, and the map index leaves {} MB free for the save",
                                                  where.string(), static_cast<double>(free) / 1e6, margin >> 20));
}

// ---- writing ----

namespace {
using RefPair = std::pair<uint64_t, uint64_t>;

// Writes at a fixed position and leaves the descriptor's own offset alone. Short writes go on
// where they stopped, and a write broken off by a signal is tried again.
engine::Result<void> WriteAll(int fd, const void* data, size_t size, uint64_t at, const fs::path& path) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return engine::Result<void>::Fail(fmt::format("cannot write {}: {}", path.string(), n < 0 ? Errno() : "disk full"));
        p += n, at += static_cast<uint64_t>(n), size -= static_cast<size_t>(n);
    }
    return {};
}

// Appends to one section of the index from a fixed buffer.
class SectionWriter {
public:
    // Keeps a reference to `path`, which must outlive the writer. Two writers can share a
    // descriptor because each carries its own position.
    SectionWriter(int fd, uint64_t at, const fs::path& path) : _fd(fd), _at(at), _path(path) { _buffer.reserve(kBytes); }
    engine::Result<void> Add(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        _buffer.insert(_buffer.end(), p, p + size);
        return _buffer.size() >= kBytes ? Flush() : engine::Result<void>{};
    }
    // The owner has to call this after the last Add, since nothing writes the rest on destruction.
    // The position moves on and the buffer is emptied even if the write failed, so a failure is
    // final and is not to be tried again.
    engine::Result<void> Flush() {
        auto r = WriteAll(_fd, _buffer.data(), _buffer.size(), _at, _path);
        _at += _buffer.size();
        _buffer.clear();
        return r;
    }

private:
    static constexpr size_t kBytes = 1 << 20;
    int _fd;
    uint64_t _at;
    const fs::path& _path;
    std::vector<char> _buffer;
};
}  // namespace

// Walks every reference once in (tile, record) order without repeats: the unspilled run from
// memory and each spilled run through a small buffer of its own.
struct TileIndexWriter::Merge {
    // `next` is the first reference not yet read into `buffer`, and `at` the current place in the
    // buffer, or in the writer's `_run` for the run in memory.
    struct Run {
        uint64_t next, end;  // in references, within the scratch file
        std::vector<RefPair> buffer;
        size_t at = 0;
    };
    static constexpr size_t kRunBuffer = 4096;  // 64 KiB a run

    explicit Merge(const TileIndexWriter& w) : _w(w) {
        uint64_t begin = 0;
        // The ends alone describe the runs, as they lie back to back: ends 100 and 140 mean
        // references 0 to 99 and 100 to 139.
        for (uint64_t e : w._runEnds) {
            _runs.push_back({begin, e, {}, 0});
            begin = e;
        }
        _runs.push_back({0, 0, {}, 0});  // the run still in memory
        for (size_t i = 0; i < _runs.size(); ++i) {
            // Each run needs its first reference loaded before the heap is made, because the heap
            // compares the heads. Empty runs stay out, as they have no head to compare.
            if (auto r = refill(i); !r) _error = r;
            if (!_runs[i].buffer.empty() || (i + 1 == _runs.size() && !w._run.empty())) _heap.push_back(i);
        }
        std::make_heap(_heap.begin(), _heap.end(), Later{this});
    }

    // The next reference, or nothing at the end; a scratch read error ends the walk with `error`.
    std::optional<RefPair> Next() {
        // `_error` is true as long as nothing has failed. Nothing returned can therefore mean the
        // end or a failure, and the caller has to ask error() after the walk.
        while (!_heap.empty() && _error) {
            std::pop_heap(_heap.begin(), _heap.end(), Later{this});
            const size_t i = _heap.back();
            // Taken before advance, which may overwrite the buffer this head lies in.
            const RefPair p = head(i);
            if (advance(i)) std::push_heap(_heap.begin(), _heap.end(), Later{this});
            else _heap.pop_back();
            // Spilled runs hold no repeats within themselves, but two runs can share a pair, and
            // the run in memory is sorted without folding. The merge brings equal pairs next to
            // each other, so comparing with the last one returned is enough.
            if (_last && *_last == p) continue;
            _last = p;
            return p;
        }
        return std::nullopt;
    }
    engine::Result<void> error() const { return _error; }

private:
    // Turned around on purpose: the standard heap keeps its largest element on top, and this order
    // puts the smallest reference there.
    struct Later {
        const Merge* m;
        bool operator()(size_t a, size_t b) const { return m->head(b) < m->head(a); }
    };
    bool inMemory(size_t i) const { return i + 1 == _runs.size(); }
    RefPair head(size_t i) const { return inMemory(i) ? _w._run[_runs[i].at] : _runs[i].buffer[_runs[i].at]; }
    // Moves a run on by one and tells whether it still has a head. A failed refill leaves the
    // buffer empty, so the run drops out here while the error ends the walk at the next call.
    bool advance(size_t i) {
        Run& r = _runs[i];
        ++r.at;
        if (inMemory(i)) return r.at < _w._run.size();
        if (r.at < r.buffer.size()) return true;
        if (auto e = refill(i); !e) _error = e;
        return !r.buffer.empty();
    }
    // Loads the next part of a spilled run. A run of 10000 references comes as 4096, 4096 and
    // 1808; the call after that gets 0 and leaves the buffer empty, which is how advance sees the
    // end.
    engine::Result<void> refill(size_t i) {
        Run& r = _runs[i];
        r.at = 0;
        if (inMemory(i)) return {};
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kRunBuffer, r.end - r.next));
        r.buffer.resize(n);
        const size_t bytes = n * sizeof(RefPair);
        size_t got = 0;
        while (got < bytes) {
            ssize_t k = ::pread(_w._scratchFd, reinterpret_cast<char*>(r.buffer.data()) + got, bytes - got,
                                static_cast<off_t>(r.next * sizeof(RefPair) + got));
            if (k < 0 && errno == EINTR) continue;
            // Reading nothing before `n` references are in means the scratch file is shorter than
            // `_runEnds` says. The half-filled buffer is cleared so that no part of it is merged.
            if (k <= 0) {
                r.buffer.clear();
                return engine::Result<void>::Fail(fmt::format("cannot read the tile references back: {}", k < 0 ? Errno() : "file cut short"));
            }
            got += static_cast<size_t>(k);
        }
        r.next += n;
        return {};
    }

    // The writer's `_run` is read in place: it must be sorted before a Merge is made and left
    // unchanged while one is in use.
    const TileIndexWriter& _w;
    std::vector<Run> _runs;
    std::vector<size_t> _heap;
    std::optional<RefPair> _last;
    engine::Result<void> _error;
};

namespace {
// An unnamed file in memory. It works with the same write, pread and mmap calls as one on disk, so
// both kinds of writer share their code.
int MemoryFile() { return ::memfd_create("purrsuit-tile-index", MFD_CLOEXEC); }
}  // namespace

engine::Result<std::unique_ptr<TileIndexWriter>> TileIndexWriter::Create(const fs::path& path, const ExtractStamp& stamp,
                                                                         size_t runReferences, DiskRoom room) {
    using R = engine::Result<std::unique_ptr<TileIndexWriter>>;
    // A limit of zero would make Add spill a run after each single reference.
    if (runReferences == 0) return R::Fail("tile index: a run needs room for at least one reference");
    // Asked before the file is created, so a full disk does not leave an empty index at the path.
    if (auto r = room.Check(path.parent_path(), sizeof(Header)); !r) return R(r);
    auto fd = CreateFileExclusive(path);
    if (!fd) return R::Fail(fd.message());
    std::unique_ptr<TileIndexWriter> w(new TileIndexWriter());
    // From here the writer owns the descriptor, and its destructor closes it if a later step
    // fails.
    w->_fd = *fd;
    w->_path = path;
    w->_room = std::move(room);
    if (auto r = w->begin(stamp, runReferences); !r) return R(r);
    return w;
}

// What both kinds of writer do once their file is open: the run's room and a blank header,
// written over when the index is finished.
engine::Result<void> TileIndexWriter::begin(const ExtractStamp& stamp, size_t runReferences) {
    _stamp = stamp;
    _runLimit = runReferences;
    // A limit above kRunReferences does not take all that memory up front; the vector grows if it
    // is needed.
    _run.reserve(std::min(runReferences, kRunReferences));
    // Holds the first 128 bytes so that records start behind them. Until Finish replaces the
    // zeros, Check turns the file down for its magic.
    Header blank{};
    return write(&blank, sizeof blank);
}

engine::Result<std::unique_ptr<TileIndexWriter>> TileIndexWriter::CreateInMemory(const ExtractStamp& stamp, size_t runReferences) {
    using R = engine::Result<std::unique_ptr<TileIndexWriter>>;
    if (runReferences == 0) return R::Fail("tile index: a run needs room for at least one reference");
    std::unique_ptr<TileIndexWriter> w(new TileIndexWriter());
    w->_fd = MemoryFile();
    if (w->_fd < 0) return R::Fail(fmt::format("cannot hold the tile index in memory: {}", Errno()));
    w->_inMemory = true;
    if (auto r = w->begin(stamp, runReferences); !r) return R(r);
    return w;
}

// Closes the descriptors but removes no index file: an unfinished one stays at its path, and
// CreateFileExclusive refuses that path until it is gone.
TileIndexWriter::~TileIndexWriter() {
    if (_spilling.valid()) _spilling.wait();  // it writes into the scratch closed here
    if (_fd >= 0) ::close(_fd);
    if (_scratchFd >= 0) ::close(_scratchFd);
}

// Passes a result through and remembers a failure in `_writeFailed`. A stop asked for through the
// watch is returned without it, so it does not count as a failed write.
engine::Result<void> TileIndexWriter::failed(engine::Result<void> r) {
    if (!r) _writeFailed = true;
    return r;
}

engine::Result<void> TileIndexWriter::room(uint64_t bytes) const {
    return _inMemory ? engine::Result<void>{} : _room.Check(_path.parent_path(), bytes);
}

// Gathers header and records until 1 MiB is together. Success may only mean that the bytes are
// buffered; a write error can show up in a later call.
engine::Result<void> TileIndexWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    _buffer.insert(_buffer.end(), p, p + size);
    return _buffer.size() < (1u << 20) ? engine::Result<void>{} : flush();
}

// Writes at the descriptor's running offset, one piece behind the other, whereas the table and the
// references are placed by absolute position.
engine::Result<void> TileIndexWriter::flush() {
    if (auto r = room(_buffer.size()); !r) return failed(r);
    for (size_t done = 0; done < _buffer.size();) {
        ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(engine::Result<void>::Fail(fmt::format("cannot write {}: {}", _inMemory ? "the tile index into memory" : _path.string(), Errno())));
        done += static_cast<size_t>(n);
    }
    _buffer.clear();
    return {};
}

// Hands the full run to a background task that sorts it, folds repeats and writes it to the
// scratch file, while Add fills a fresh one. The scratch file is created at the first spill, so a
// small index does without it.
engine::Result<void> TileIndexWriter::spillRun() {
    const fs::path scratch = _inMemory ? fs::path("the tile references in memory") : fs::path(_path.string() + ".refs");
    if (_scratchFd < 0) {
        if (_inMemory) {
            _scratchFd = MemoryFile();
            if (_scratchFd < 0) return failed(engine::Result<void>::Fail(fmt::format("cannot hold {}: {}", scratch.string(), Errno())));
        } else {
            auto fd = CreateFileExclusive(scratch);
            if (!fd) return failed(engine::Result<void>::Fail(fmt::format("cannot write tile references: {}", fd.message())));
            _scratchFd = *fd;
            ::unlink(scratch.c_str());  // gone when closed, even after a crash
        }
    }
    // One run in writing at a time: each begins where the one before ended.
    if (auto r = settleSpill(); !r) return r;
    // Sized by the run before folding, the most it can take.
    if (auto r = room(_run.size() * sizeof(RefPair)); !r) return failed(r);  // before its repeats go
    const uint64_t begin = _runEnds.empty() ? 0 : _runEnds.back();
    // Possible only because settleSpill has waited: until then the task may still be using
    // `_spillRun`. The swap also gives Add the older vector's memory back, so two buffers take
    // turns.
    _spillRun.swap(_run);
    _run.clear();
    _run.reserve(std::min(_runLimit, kRunReferences));
    // The task works on members of this writer, so the destructor waits for it. `scratch` is
    // copied, as the local is gone by the time it is used.
    _spilling = std::async(std::launch::async, [this, begin, scratch]() -> engine::Result<uint64_t> {
        std::sort(_spillRun.begin(), _spillRun.end());
        _spillRun.erase(std::unique(_spillRun.begin(), _spillRun.end()), _spillRun.end());
        if (auto r = WriteAll(_scratchFd, _spillRun.data(), _spillRun.size() * sizeof(RefPair), begin * sizeof(RefPair), scratch); !r)
            return engine::Result<uint64_t>::Fail(r.message());
        return static_cast<uint64_t>(_spillRun.size());
    });
    return {};
}

// Waits for the spill under way, if there is one, and records where its run ends. An error in the
// background comes out here, at the next spill or in Finish. Taking the result leaves the future
// invalid, so a second call does nothing.
engine::Result<void> TileIndexWriter::settleSpill() {
    if (!_spilling.valid()) return {};
    auto written = _spilling.get();
    _spillRun.clear();
    if (!written) return failed(engine::Result<void>::Fail(written.message()));
    // Counted after folding: behind an end of 100, a run of 50 pairs with 10 repeats ends at 140.
    _runEnds.push_back((_runEnds.empty() ? 0 : _runEnds.back()) + *written);
    return {};
}

// Stores a record once and notes one reference for each tile it touches. Without a tile nothing
// could lead to the record, so it is not stored at all.
engine::Result<void> TileIndexWriter::Add(std::string_view record, const std::vector<TileId>& tiles) {
    if (tiles.empty()) return {};
    if (record.size() > UINT32_MAX) return engine::Result<void>::Fail("map feature too large for the tile index");
    // Counted from the start of the records, not of the file. Each record takes 8 bytes more than
    // its content: after a first one of 10 bytes at 0, the next lies at 18.
    const uint64_t offset = _recordBytes;
    const uint32_t head[2] = {static_cast<uint32_t>(record.size()), RecordCheck(record)};
    if (auto r = write(head, sizeof head); !r) return r;
    if (auto r = write(record.data(), record.size()); !r) return r;
    _recordBytes += sizeof head + record.size();
    ++_records;
    for (const TileId& t : tiles) {
        // The limit is tested per tile, so the references of one large feature may be split over
        // several runs. A tile listed twice does no harm, as the merge folds it.
        _run.emplace_back(TileKey(t), offset);
        if (_run.size() >= _runLimit)
            if (auto r = spillRun(); !r) return r;
    }
    return {};
}

void TileIndexWriter::Extend(GeoCoordinate c) {
    _bounds.south = std::min(_bounds.south, c.latitude);
    _bounds.north = std::max(_bounds.north, c.latitude);
    _bounds.west = std::min(_bounds.west, c.longitude);
    _bounds.east = std::max(_bounds.east, c.longitude);
}

// Completes the index. `_run` has to stay in memory through both walks, and both must see the same
// references, since the first decides where the second writes.
engine::Result<void> TileIndexWriter::Finish(const FinishWatch& watch) {
    // Every 64 Ki references: a stop lands within a few milliseconds of merging.
    constexpr uint64_t kWatchEvery = 1 << 16;
    if (auto r = settleSpill(); !r) return r;
    // An upper bound for the progress figures: folding can only make the real count smaller.
    const uint64_t held = (_runEnds.empty() ? 0 : _runEnds.back()) + _run.size();  // before repeats are folded
    auto stopped = [&] { return watch.stop && watch.stop->load(std::memory_order_relaxed); };
    auto report = [&](const char* phase, uint64_t done, uint64_t of) {
        if (watch.progress) watch.progress(phase, of == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(of)));
    };
    const auto stoppedResult = engine::Result<void>::Fail(std::string(kMapReadingStopped));
    if (stopped()) return stoppedResult;
    report("Sorting", 0, held);
    // Spilled runs were sorted on their way out; the merge needs the last one in order too.
    std::sort(_run.begin(), _run.end());
    // The table is read in place through the mapping: keep it 8-byte aligned.
    const char zeros[8] = {};
    // Records of 21 bytes in all get 3 more, and the table then starts at 128 + 24 = 152. The
    // outer remainder turns 8 into 0 when nothing is missing.
    const size_t pad = (8 - _recordBytes % 8) % 8;
    if (auto r = write(zeros, pad); !r) return r;
    _recordBytes += pad;
    // The last write through the running offset; what follows goes to computed positions.
    if (auto r = flush(); !r) return r;

    // First walk: how many tiles and references, which places the two sections.
    uint64_t tiles = 0, refs = 0;
    {
        Merge m(*this);
        std::optional<uint64_t> key;
        while (auto p = m.Next()) {
            // References of a tile come one after another, so a change of key is a new tile. The
            // empty optional differs from any key, which counts the first.
            if (key != p->first) ++tiles, key = p->first;
            if (++refs % kWatchEvery == 0) {
                if (stopped()) return stoppedResult;
                report("Sorting", refs, held);
            }
        }
        if (auto r = m.error(); !r) return failed(r);
    }
    report("Sorting", held, held);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.headerSize = sizeof(Header);
    h.extractSize = _stamp.size;
    h.extractMtimeNs = _stamp.mtimeNs;
    h.extractHeadHash = _stamp.headHash;
    h.recordsOffset = sizeof(Header);
    h.recordsSize = _recordBytes;
    // The sections follow each other without gaps. With 24 bytes of records, 2 tiles and 3
    // references, the table starts at 152, the references at 152 + 64 = 216, and the file ends at
    // 240.
    h.tableOffset = h.recordsOffset + h.recordsSize;
    h.tileCount = tiles;
    h.refsOffset = h.tableOffset + tiles * sizeof(TileIndex::TileEntry);
    h.refCount = refs;
    h.fileSize = h.refsOffset + refs * sizeof(uint64_t);
    // With no records stored, the header gets value-initialised bounds, whatever Extend was given.
    if (_records == 0) _bounds = {};
    h.bounds[0] = Fixed(_bounds.south);
    h.bounds[1] = Fixed(_bounds.west);
    h.bounds[2] = Fixed(_bounds.north);
    h.bounds[3] = Fixed(_bounds.east);

    // Second walk: the tile table and the references, each streamed into its own section.
    if (auto r = room(h.fileSize - h.tableOffset); !r) return failed(r);
    const fs::path name = _inMemory ? fs::path("the tile index in memory") : _path;
    // Both sections grow side by side in one walk, which works because their starts are already
    // known from the first.
    SectionWriter table(_fd, h.tableOffset, name), refList(_fd, h.refsOffset, name);
    TableHasher hash(tiles * sizeof(TileIndex::TileEntry));
    {
        Merge m(*this);
        std::optional<TileIndex::TileEntry> entry;
        std::optional<RefsHasher> refsHash;
        uint64_t i = 0;
        // A row is complete only when the next tile begins or the walk ends, as its count and
        // check grow until then. Hence the extra call after the loop; with no references at all it
        // does nothing.
        auto emit = [&]() -> engine::Result<void> {
            if (!entry) return {};
            entry->refsCheck = refsHash->Value();
            hash.Add(&*entry, sizeof *entry);
            return table.Add(&*entry, sizeof *entry);
        };
        while (auto p = m.Next()) {
            if (!entry || (static_cast<uint64_t>(entry->x) << 32 | entry->y) != p->first) {
                if (auto r = emit(); !r) return failed(r);
                // `i` is the number of references written so far. Two for the first tile and one
                // for the second give rows starting at 0 and 2.
                entry = TileIndex::TileEntry{static_cast<uint32_t>(p->first >> 32), static_cast<uint32_t>(p->first), i, 0, 0};
                refsHash.emplace(p->first);
            }
            ++entry->refCount;
            if (++i % kWatchEvery == 0) {
                if (stopped()) return stoppedResult;
                report("Writing tiles", i, refs);
            }
            refsHash->Add(p->second);
            if (auto r = refList.Add(&p->second, sizeof p->second); !r) return failed(r);
        }
        if (auto r = m.error(); !r) return failed(r);
        if (auto r = emit(); !r) return failed(r);
    }
    if (auto r = table.Flush(); !r) return failed(r);
    if (auto r = refList.Flush(); !r) return failed(r);
    _run.clear();
    _run.shrink_to_fit();
    h.tableHash = hash.Value();
    // Comes after `tableHash` is set, as this hash covers that field as well.
    h.headerHash = engine::Fnv1a(std::string_view(reinterpret_cast<const char*>(&h), offsetof(Header, headerHash)));
    // The last chance to stop: past this line the index gets its real header.
    if (stopped()) return stoppedResult;
    if (auto r = WriteAll(_fd, &h, sizeof h, 0, name); !r) return failed(r);
    // Check wants the length to be exactly `fileSize`. The fsync pushes the file to disk before
    // success is reported, which a file in memory has no use for.
    if (::ftruncate(_fd, static_cast<off_t>(h.fileSize)) != 0 || (!_inMemory && ::fsync(_fd) != 0))
        return failed(engine::Result<void>::Fail(fmt::format("cannot write {}: {}", name.string(), Errno())));
    _finished = true;
    report("Writing tiles", refs, refs);
    if (_inMemory) return {};  // OpenWritten() maps it
    ::close(_fd);
    // Keeps the destructor from closing a number that may belong to another file by then.
    _fd = -1;
    return {};
}

// For a writer from CreateInMemory, after Finish succeeded. It works once: the descriptor is given
// away, and a second call reports Broken.
TileIndex::Opened TileIndexWriter::OpenWritten() {
    TileIndex::Opened out;
    if (!_inMemory || !_finished || _fd < 0) {
        out.state = IndexState::Broken;
        out.why = "no index written into memory";
        return out;
    }
    const int fd = _fd;
    _fd = -1;
    // OpenMapped takes the descriptor over and closes it on each of its ways out; the mapping
    // keeps the memory alive. The empty path means there is no file to set aside if damage is
    // found later.
    return TileIndex::OpenMapped(fd, {}, _stamp);
}

// ---- reading ----

namespace {
TileIndex::Opened BrokenIndex(std::string why) {
    TileIndex::Opened out;
    out.state = IndexState::Broken;
    out.why = std::move(why);
    return out;
}

// The header's sections, each within the file and in their order; sums cannot wrap since
// every part is first held to the file's size.
bool SectionsInPlace(const Header& h, uint64_t size, uint64_t entryBytes) {
    if (h.headerSize != sizeof(Header) || h.recordsOffset != sizeof(Header) || h.recordsSize > size ||
        h.tableOffset > size || h.refsOffset > size || h.tileCount > size / entryBytes || h.refCount > size / sizeof(uint64_t))
        return false;
    // Each section must begin exactly where the one before it ends and the last must end with the
    // file. The table has to be 8-byte aligned because its rows are read in place.
    return h.recordsOffset + h.recordsSize == h.tableOffset && h.tableOffset + h.tileCount * entryBytes == h.refsOffset &&
           h.refsOffset + h.refCount * sizeof(uint64_t) == size && h.tableOffset % 8 == 0;
}
}  // namespace

// Missing means no file, Stale an index of another extract, and Broken anything else that keeps it
// from being used.
TileIndex::Opened TileIndex::Open(const fs::path& path, const ExtractStamp& expected) {
    // Only a regular file is opened, and without waiting: a FIFO at the path would otherwise
    // hold the start for good.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {nullptr, IndexState::Missing, Errno()};
        return BrokenIndex(Errno());
    }
    if (!S_ISREG(st.st_mode)) return BrokenIndex(fmt::format("not a regular file ({})", KindOf(st.st_mode)));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // The file can vanish between lstat and open, and that still counts as missing.
        if (errno == ENOENT) return {nullptr, IndexState::Missing, Errno()};
        // ELOOP is what O_NOFOLLOW gives for a link put at the path since the lstat.
        return BrokenIndex(errno == ELOOP ? "not a regular file (a link)" : Errno());
    }
    return OpenMapped(fd, path, expected);
}

TileIndex::Opened TileIndex::OpenMapped(int fd, const fs::path& path, const ExtractStamp& expected) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return BrokenIndex(fmt::format("not a regular file ({})", KindOf(st.st_mode)));
    }
    const auto size = static_cast<size_t>(st.st_size);
    // Tested before mapping, as an empty file cannot be mapped.
    if (size < sizeof(Header)) {
        ::close(fd);
        return BrokenIndex(fmt::format("shorter than its header ({} bytes)", size));
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return BrokenIndex(fmt::format("cannot map it: {}", Errno()));
    std::unique_ptr<TileIndex> index(new TileIndex());
    index->_data = static_cast<const char*>(map);
    index->_size = size;
    // Set together with the address and size, before Check, so the destructor unmaps the file if
    // the index is turned down.
    index->_mapped = true;
    index->_path = path;
    // Device and inode identify this very file, so that `damaged` does not move away a newer one
    // under the same name.
    index->_device = static_cast<uint64_t>(st.st_dev);
    index->_inode = static_cast<uint64_t>(st.st_ino);
    return Check(std::move(index), expected);
}

TileIndex::Opened TileIndex::OpenImage(std::string_view image, const ExtractStamp& expected) {
    std::unique_ptr<TileIndex> index(new TileIndex());
    // Room is rounded up to whole eight-byte units, 130 bytes to 17 of them, while `_size` keeps
    // the exact length that Check compares. The copy means the caller's image need not outlive the
    // index.
    index->_image.resize((image.size() + 7) / 8);
    if (!image.empty()) std::memcpy(index->_image.data(), image.data(), image.size());
    index->_data = reinterpret_cast<const char*>(index->_image.data());
    index->_size = image.size();
    return Check(std::move(index), expected);
}

// Each test relies on the ones before it: magic and version before the layout is believed, the
// header's hash before its offsets are used, the offsets before the table is read. Records and
// references are left out, so opening does not read through them.
TileIndex::Opened TileIndex::Check(std::unique_ptr<TileIndex> index, const ExtractStamp& expected) {
    const size_t size = index->_size;
    if (size < sizeof(Header)) return BrokenIndex(fmt::format("shorter than its header ({} bytes)", size));
    Header h;
    std::memcpy(&h, index->_data, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return BrokenIndex("not a tile index (bad magic)");
    if (h.version != kVersion) return BrokenIndex(fmt::format("version {}, expected {}", h.version, kVersion));
    if (h.headerHash != engine::Fnv1a(std::string_view(index->_data, offsetof(Header, headerHash)))) return BrokenIndex("damaged header");
    if (h.fileSize != size) return BrokenIndex(fmt::format("{} bytes, its header says {}", size, h.fileSize));
    if (!SectionsInPlace(h, size, sizeof(TileEntry))) return BrokenIndex("section offsets out of place");
    const std::string_view tableView(index->_data + h.tableOffset, h.tileCount * sizeof(TileEntry));
    if (TableHash(tableView) != h.tableHash) return BrokenIndex("damaged tile table");
    // Compared only once header and table have passed, so a damaged header is not mistaken for a
    // changed extract.
    if (ExtractStamp{h.extractSize, h.extractMtimeNs, h.extractHeadHash} != expected)
        return {nullptr, IndexState::Stale, "the extract changed since it was indexed"};
    index->_records = index->_data + h.recordsOffset;
    index->_recordsSize = h.recordsSize;
    index->_table = reinterpret_cast<const TileEntry*>(index->_data + h.tableOffset);
    index->_tileCount = h.tileCount;
    index->_refs = reinterpret_cast<const uint64_t*>(index->_data + h.refsOffset);
    index->_refCount = h.refCount;
    index->_bounds = {h.bounds[0] * 1e-7, h.bounds[1] * 1e-7, h.bounds[2] * 1e-7, h.bounds[3] * 1e-7};
    // Hashes show that the table is as it was written, not that its rows make sense. Strictly
    // rising tiles are what the binary search needs, and they rule out doubles. The range is
    // tested by subtraction so it cannot wrap: with 10 references, a row starting at 8 with 3 is
    // refused, as 3 > 10 - 8.
    for (size_t i = 0; i < index->_tileCount; ++i) {
        const TileEntry& e = index->_table[i];
        if (e.firstRef > index->_refCount || e.refCount > index->_refCount - e.firstRef ||
            (i > 0 && std::pair(index->_table[i - 1].x, index->_table[i - 1].y) >= std::pair(e.x, e.y)))
            return BrokenIndex("tile table out of order");
    }
    return {std::move(index), IndexState::Ok, {}};
}

// Views handed out by Records point into this memory and end with it.
TileIndex::~TileIndex() {
    if (_mapped) ::munmap(const_cast<char*>(_data), _size);
}

// Binary search over the sorted rows. Another zoom is refused first, as the rows hold only x and y
// and would match it by accident.
const TileIndex::TileEntry* TileIndex::find(TileId tile) const {
    if (!tile.valid() || tile.zoom != kTileZoom) return nullptr;
    const auto key = std::pair(static_cast<uint32_t>(tile.x), static_cast<uint32_t>(tile.y));
    const TileEntry* end = _table + _tileCount;
    const TileEntry* it = std::lower_bound(_table, end, key, [](const TileEntry& e, const auto& k) {
        return std::pair(e.x, e.y) < k;
    });
    return it != end && std::pair(it->x, it->y) == key ? it : nullptr;
}

bool TileIndex::HasTile(TileId tile) const { return find(tile) != nullptr; }

// `i` is not tested here and must be below the number of tiles.
TileId TileIndex::tileAt(size_t i) const {
    return {kTileZoom, static_cast<int32_t>(_table[i].x), static_cast<int32_t>(_table[i].y)};
}

engine::Result<std::vector<std::string_view>> TileIndex::damaged(std::string why) const {
    // Set aside once, and only the file this index was read from (a later start may have built
    // a new one at the path already).
    struct stat st {};
    // The exchange lets just one of several callers move the file, even if they find damage at the
    // same time. The mapping does not depend on the file's name, so this index stays readable
    // afterwards.
    if (!_path.empty() && !_setAside.exchange(true) && ::lstat(_path.c_str(), &st) == 0 &&
        static_cast<uint64_t>(st.st_dev) == _device && static_cast<uint64_t>(st.st_ino) == _inode)
        SetIndexAside(_path, why);
    return engine::Result<std::vector<std::string_view>>::Fail("tile index: " + why);
}

// Checks the tile's references, then each record, on every call. A tile that is not in the index
// gives an empty list, not a failure; one bad record fails the whole tile. The views are valid as
// long as this index is.
engine::Result<std::vector<std::string_view>> TileIndex::Records(TileId tile) const {
    std::vector<std::string_view> out;
    const TileEntry* e = find(tile);
    if (!e) return out;
    const char* refs = reinterpret_cast<const char*>(_refs + e->firstRef);
    // Tested before any offset is followed. The seed is the row's own key, as in Finish.
    if (RefsCheck(static_cast<uint64_t>(e->x) << 32 | e->y, refs, e->refCount) != e->refsCheck)
        return damaged(fmt::format("the references of {} are damaged", tile.name()));
    out.reserve(e->refCount);
    for (uint64_t i = 0; i < e->refCount; ++i) {
        uint64_t offset = 0;
        std::memcpy(&offset, refs + i * sizeof offset, sizeof offset);
        uint32_t head[2] = {};
        // Subtracts only after the offset is known to be in range. With 24 bytes of records,
        // offset 18 leaves 6, too few for the 8 bytes of length and check.
        if (offset > _recordsSize || _recordsSize - offset < sizeof head)
            return damaged(fmt::format("record offset {} out of range", offset));
        std::memcpy(head, _records + offset, sizeof head);
        if (_recordsSize - offset - sizeof head < head[0]) return damaged(fmt::format("record at {} runs past the end", offset));
        const std::string_view record(_records + offset + sizeof head, head[0]);
        // Also catches an offset that lies within range but does not point to the start of a
        // record.
        if (RecordCheck(record) != head[1]) return damaged(fmt::format("the record at {} is damaged", offset));
        out.push_back(record);
    }
    return out;
}

// Clears the path for a new build, since CreateFileExclusive refuses one that is taken. The old
// file is kept under another name if it can be moved, and removed otherwise.
void SetIndexAside(const fs::path& index, const std::string& why) {
    auto aside = engine::MoveAside(index);
    if (!aside) {
        std::error_code ec;
        engine::Log::Warningf("map: tile index {} is unreadable ({}) and could not be moved aside: {}; building it again",
                              index.string(), why, aside.message());
        // The error is taken and dropped, so that a failed removal does not throw.
        fs::remove(index, ec);
    } else {
        engine::Log::Warningf("map: tile index {} is unreadable ({}); kept it as {} and building it again", index.string(),
                              why, aside->filename().string());
    }
}

// Recomputes the checks of an image whose bytes were changed, from the inside out: records,
// references, table, header. Magic, version and sizes stay as they are, and an image too short or
// with sections out of place is left alone.
void ResealTileIndex(std::string& image) {
    if (image.size() < sizeof(Header)) return;
    Header h;
    std::memcpy(&h, image.data(), sizeof h);
    if (!SectionsInPlace(h, image.size(), sizeof(TileIndex::TileEntry))) return;
    char* records = image.data() + h.recordsOffset;
    // Steps from record to record by their lengths. The padding at the end is at most 7 bytes,
    // less than a record's 8-byte head, so it is not taken for one. A length that runs past the
    // end stops the walk.
    for (uint64_t at = 0; h.recordsSize - at >= 8;) {
        uint32_t length = 0;
        std::memcpy(&length, records + at, sizeof length);
        if (h.recordsSize - at - 8 < length) break;
        const uint32_t check = RecordCheck(std::string_view(records + at + 8, length));
        std::memcpy(records + at + 4, &check, sizeof check);
        at += 8 + length;
    }
    for (uint64_t i = 0; i < h.tileCount; ++i) {
        char* at = image.data() + h.tableOffset + i * sizeof(TileIndex::TileEntry);
        TileIndex::TileEntry e;
        std::memcpy(&e, at, sizeof e);
        // A row pointing outside the list has no references to hash and keeps its old check.
        if (e.firstRef > h.refCount || e.refCount > h.refCount - e.firstRef) continue;
        e.refsCheck = RefsCheck(static_cast<uint64_t>(e.x) << 32 | e.y, image.data() + h.refsOffset + e.firstRef * 8, e.refCount);
        std::memcpy(at, &e, sizeof e);
    }
    // Has to wait for the rows above, whose new checks are part of the table's bytes.
    h.tableHash = TableHash(std::string_view(image.data() + h.tableOffset, h.tileCount * sizeof(TileIndex::TileEntry)));
    // Copied twice: the header's hash is taken over the image, so the new table hash must be in
    // there first, and the second copy brings in the header's hash itself.
    std::memcpy(image.data(), &h, sizeof h);
    h.headerHash = engine::Fnv1a(std::string_view(image.data(), offsetof(Header, headerHash)));
    std::memcpy(image.data(), &h, sizeof h);
}

}  // namespace mapkit
