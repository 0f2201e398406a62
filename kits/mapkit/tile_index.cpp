#include "kits/mapkit/tile_index.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace mapkit {
namespace fs = std::filesystem;
namespace {
constexpr char kMagic[8] = {'P', 'U', 'R', 'R', 'T', 'I', 'D', 'X'};
constexpr uint32_t kVersion = 3;  // 3: building use and roof colour, area names
constexpr size_t kHeadBytes = 64 * 1024;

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

uint64_t TileKey(TileId t) { return (static_cast<uint64_t>(static_cast<uint32_t>(t.x)) << 32) | static_cast<uint32_t>(t.y); }
int32_t Fixed(double deg) { return static_cast<int32_t>(std::lround(deg * 1e7)); }

std::string Errno() { return std::strerror(errno); }

// The tile table's check: eight bytes a step, so opening a country's index stays quick. Fed in
// pieces of whole words while the table is written (its entries are 24 bytes).
class TableHasher {
public:
    explicit TableHasher(uint64_t size) : _h(0x9E3779B97F4A7C15ull ^ size) {}
    void Add(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            _h = (_h ^ w) * 0xff51afd7ed558ccdull;
            _h ^= _h >> 32;
        }
        _tail.append(p, size);
    }
    uint64_t Value() const { return Fnv1a(_tail, _h); }

private:
    uint64_t _h;
    std::string _tail;
};

uint64_t TableHash(std::string_view bytes) {
    TableHasher h(bytes.size());
    h.Add(bytes.data(), bytes.size());
    return h.Value();
}
}  // namespace

struct TileIndex::TileEntry {
    uint32_t x;
    uint32_t y;
    uint64_t firstRef;
    uint64_t refCount;
};
static_assert(sizeof(TileIndex::TileEntry) == 24);

uint64_t Fnv1a(std::string_view bytes, uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

engine::Result<ExtractStamp> StampOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return engine::Result<ExtractStamp>::Fail(fmt::format("{}: {}", file.string(), Errno()));
    if (!S_ISREG(st.st_mode)) return engine::Result<ExtractStamp>::Fail(fmt::format("{}: not a regular file", file.string()));
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return engine::Result<ExtractStamp>::Fail(fmt::format("{}: {}", file.string(), Errno()));
    std::string head(kHeadBytes, '\0');
    ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got < 0) return engine::Result<ExtractStamp>::Fail(fmt::format("{}: {}", file.string(), Errno()));
    head.resize(static_cast<size_t>(got));
    ExtractStamp s;
    s.size = static_cast<uint64_t>(st.st_size);
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.headHash = Fnv1a(head);
    return s;
}

// ---- writing ----

namespace {
using RefPair = std::pair<uint64_t, uint64_t>;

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
    SectionWriter(int fd, uint64_t at, const fs::path& path) : _fd(fd), _at(at), _path(path) { _buffer.reserve(kBytes); }
    engine::Result<void> Add(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        _buffer.insert(_buffer.end(), p, p + size);
        return _buffer.size() >= kBytes ? Flush() : engine::Result<void>{};
    }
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
    struct Run {
        uint64_t next, end;  // in references, within the scratch file
        std::vector<RefPair> buffer;
        size_t at = 0;
    };
    static constexpr size_t kRunBuffer = 4096;  // 64 KiB a run

    explicit Merge(const TileIndexWriter& w) : _w(w) {
        uint64_t begin = 0;
        for (uint64_t e : w._runEnds) {
            _runs.push_back({begin, e, {}, 0});
            begin = e;
        }
        _runs.push_back({0, 0, {}, 0});  // the run still in memory
        for (size_t i = 0; i < _runs.size(); ++i) {
            if (auto r = refill(i); !r) _error = r;
            if (!_runs[i].buffer.empty() || (i + 1 == _runs.size() && !w._run.empty())) _heap.push_back(i);
        }
        std::make_heap(_heap.begin(), _heap.end(), Later{this});
    }

    // The next reference, or nothing at the end; a scratch read error ends the walk with `error`.
    std::optional<RefPair> Next() {
        while (!_heap.empty() && _error) {
            std::pop_heap(_heap.begin(), _heap.end(), Later{this});
            const size_t i = _heap.back();
            const RefPair p = head(i);
            if (advance(i)) std::push_heap(_heap.begin(), _heap.end(), Later{this});
            else _heap.pop_back();
            if (_last && *_last == p) continue;
            _last = p;
            return p;
        }
        return std::nullopt;
    }
    engine::Result<void> error() const { return _error; }

private:
    struct Later {
        const Merge* m;
        bool operator()(size_t a, size_t b) const { return m->head(b) < m->head(a); }
    };
    bool inMemory(size_t i) const { return i + 1 == _runs.size(); }
    RefPair head(size_t i) const { return inMemory(i) ? _w._run[_runs[i].at] : _runs[i].buffer[_runs[i].at]; }
    bool advance(size_t i) {
        Run& r = _runs[i];
        ++r.at;
        if (inMemory(i)) return r.at < _w._run.size();
        if (r.at < r.buffer.size()) return true;
        if (auto e = refill(i); !e) _error = e;
        return !r.buffer.empty();
    }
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
            if (k <= 0) {
                r.buffer.clear();
                return engine::Result<void>::Fail(fmt::format("cannot read the tile references back: {}", k < 0 ? Errno() : "file cut short"));
            }
            got += static_cast<size_t>(k);
        }
        r.next += n;
        return {};
    }

    const TileIndexWriter& _w;
    std::vector<Run> _runs;
    std::vector<size_t> _heap;
    std::optional<RefPair> _last;
    engine::Result<void> _error;
};

engine::Result<std::unique_ptr<TileIndexWriter>> TileIndexWriter::Create(const fs::path& path, const ExtractStamp& stamp,
                                                                         size_t runReferences) {
    using R = engine::Result<std::unique_ptr<TileIndexWriter>>;
    if (runReferences == 0) return R::Fail("tile index: a run needs room for at least one reference");
    std::unique_ptr<TileIndexWriter> w(new TileIndexWriter());
    w->_path = path;
    w->_stamp = stamp;
    w->_runLimit = runReferences;
    w->_run.reserve(std::min(runReferences, kRunReferences));
    w->_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (w->_fd < 0) return R::Fail(fmt::format("cannot write {}: {}", path.string(), Errno()));
    Header blank{};
    if (auto r = w->write(&blank, sizeof blank); !r) return R(r);
    return w;
}

TileIndexWriter::~TileIndexWriter() {
    if (_fd >= 0) ::close(_fd);
    if (_scratchFd >= 0) ::close(_scratchFd);
}

engine::Result<void> TileIndexWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    _buffer.insert(_buffer.end(), p, p + size);
    return _buffer.size() < (1u << 20) ? engine::Result<void>{} : flush();
}

engine::Result<void> TileIndexWriter::flush() {
    for (size_t done = 0; done < _buffer.size();) {
        ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return engine::Result<void>::Fail(fmt::format("cannot write {}: {}", _path.string(), Errno()));
        done += static_cast<size_t>(n);
    }
    _buffer.clear();
    return {};
}

engine::Result<void> TileIndexWriter::spillRun() {
    const fs::path scratch = _path.string() + ".refs";
    if (_scratchFd < 0) {
        _scratchFd = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (_scratchFd < 0) return engine::Result<void>::Fail(fmt::format("cannot write tile references to {}: {}", scratch.string(), Errno()));
        ::unlink(scratch.c_str());  // gone when closed, even after a crash
    }
    std::sort(_run.begin(), _run.end());
    _run.erase(std::unique(_run.begin(), _run.end()), _run.end());
    const uint64_t begin = _runEnds.empty() ? 0 : _runEnds.back();
    if (auto r = WriteAll(_scratchFd, _run.data(), _run.size() * sizeof(RefPair), begin * sizeof(RefPair), scratch); !r) return r;
    _runEnds.push_back(begin + _run.size());
    _run.clear();
    return {};
}

engine::Result<void> TileIndexWriter::Add(std::string_view record, const std::vector<TileId>& tiles) {
    if (tiles.empty()) return {};
    if (record.size() > UINT32_MAX) return engine::Result<void>::Fail("map feature too large for the tile index");
    const uint64_t offset = _recordBytes;
    const auto length = static_cast<uint32_t>(record.size());
    if (auto r = write(&length, sizeof length); !r) return r;
    if (auto r = write(record.data(), record.size()); !r) return r;
    _recordBytes += sizeof length + record.size();
    ++_records;
    for (const TileId& t : tiles) {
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

engine::Result<void> TileIndexWriter::Finish() {
    std::sort(_run.begin(), _run.end());
    // The table is read in place through the mapping: keep it 8-byte aligned.
    const char zeros[8] = {};
    const size_t pad = (8 - _recordBytes % 8) % 8;
    if (auto r = write(zeros, pad); !r) return r;
    _recordBytes += pad;
    if (auto r = flush(); !r) return r;

    // First walk: how many tiles and references, which places the two sections.
    uint64_t tiles = 0, refs = 0;
    {
        Merge m(*this);
        std::optional<uint64_t> key;
        while (auto p = m.Next()) {
            if (key != p->first) ++tiles, key = p->first;
            ++refs;
        }
        if (auto r = m.error(); !r) return r;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.headerSize = sizeof(Header);
    h.extractSize = _stamp.size;
    h.extractMtimeNs = _stamp.mtimeNs;
    h.extractHeadHash = _stamp.headHash;
    h.recordsOffset = sizeof(Header);
    h.recordsSize = _recordBytes;
    h.tableOffset = h.recordsOffset + h.recordsSize;
    h.tileCount = tiles;
    h.refsOffset = h.tableOffset + tiles * sizeof(TileIndex::TileEntry);
    h.refCount = refs;
    h.fileSize = h.refsOffset + refs * sizeof(uint64_t);
    if (_records == 0) _bounds = {};
    h.bounds[0] = Fixed(_bounds.south);
    h.bounds[1] = Fixed(_bounds.west);
    h.bounds[2] = Fixed(_bounds.north);
    h.bounds[3] = Fixed(_bounds.east);

    // Second walk: the tile table and the references, each streamed into its own section.
    SectionWriter table(_fd, h.tableOffset, _path), refList(_fd, h.refsOffset, _path);
    TableHasher hash(tiles * sizeof(TileIndex::TileEntry));
    {
        Merge m(*this);
        std::optional<TileIndex::TileEntry> entry;
        uint64_t i = 0;
        auto emit = [&]() -> engine::Result<void> {
            if (!entry) return {};
            hash.Add(&*entry, sizeof *entry);
            return table.Add(&*entry, sizeof *entry);
        };
        while (auto p = m.Next()) {
            if (!entry || (static_cast<uint64_t>(entry->x) << 32 | entry->y) != p->first) {
                if (auto r = emit(); !r) return r;
                entry = TileIndex::TileEntry{static_cast<uint32_t>(p->first >> 32), static_cast<uint32_t>(p->first), i, 0};
            }
            ++entry->refCount;
            ++i;
            if (auto r = refList.Add(&p->second, sizeof p->second); !r) return r;
        }
        if (auto r = m.error(); !r) return r;
        if (auto r = emit(); !r) return r;
    }
    if (auto r = table.Flush(); !r) return r;
    if (auto r = refList.Flush(); !r) return r;
    _run.clear();
    _run.shrink_to_fit();
    h.tableHash = hash.Value();
    h.headerHash = Fnv1a(std::string_view(reinterpret_cast<const char*>(&h), offsetof(Header, headerHash)));
    if (auto r = WriteAll(_fd, &h, sizeof h, 0, _path); !r) return r;
    if (::ftruncate(_fd, static_cast<off_t>(h.fileSize)) != 0 || ::fsync(_fd) != 0)
        return engine::Result<void>::Fail(fmt::format("cannot write {}: {}", _path.string(), Errno()));
    ::close(_fd);
    _fd = -1;
    return {};
}

// ---- reading ----

TileIndex::Opened TileIndex::Open(const fs::path& path, const ExtractStamp& expected) {
    Opened out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.state = errno == ENOENT ? IndexState::Missing : IndexState::Broken;
        out.why = Errno();
        return out;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const auto size = static_cast<size_t>(st.st_size);
    auto broken = [&](std::string why) {
        out.state = IndexState::Broken;
        out.why = std::move(why);
        return std::move(out);
    };
    if (size < sizeof(Header)) {
        ::close(fd);
        return broken(fmt::format("shorter than its header ({} bytes)", size));
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return broken(fmt::format("cannot map it: {}", Errno()));
    std::unique_ptr<TileIndex> index(new TileIndex());
    index->_data = static_cast<const char*>(map);
    index->_size = size;
    Header h;
    std::memcpy(&h, index->_data, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return broken("not a tile index (bad magic)");
    if (h.version != kVersion) return broken(fmt::format("version {}, expected {}", h.version, kVersion));
    if (h.headerHash != Fnv1a(std::string_view(index->_data, offsetof(Header, headerHash)))) return broken("damaged header");
    if (h.fileSize != size) return broken(fmt::format("{} bytes, its header says {}", size, h.fileSize));
    const uint64_t tableBytes = h.tileCount * sizeof(TileEntry), refBytes = h.refCount * sizeof(uint64_t);
    if (h.headerSize != sizeof(Header) || h.recordsOffset != sizeof(Header) || h.tileCount > size || h.refCount > size ||
        h.recordsOffset + h.recordsSize != h.tableOffset || h.tableOffset + tableBytes != h.refsOffset ||
        h.refsOffset + refBytes != size || h.tableOffset % 8 != 0)
        return broken("section offsets out of place");
    const std::string_view tableView(index->_data + h.tableOffset, tableBytes);
    if (TableHash(tableView) != h.tableHash) return broken("damaged tile table");
    if (ExtractStamp{h.extractSize, h.extractMtimeNs, h.extractHeadHash} != expected) {
        out.state = IndexState::Stale;
        out.why = "the extract changed since it was indexed";
        return out;
    }
    index->_records = index->_data + h.recordsOffset;
    index->_recordsSize = h.recordsSize;
    index->_table = reinterpret_cast<const TileEntry*>(index->_data + h.tableOffset);
    index->_tileCount = h.tileCount;
    index->_refs = reinterpret_cast<const uint64_t*>(index->_data + h.refsOffset);
    index->_refCount = h.refCount;
    index->_bounds = {h.bounds[0] * 1e-7, h.bounds[1] * 1e-7, h.bounds[2] * 1e-7, h.bounds[3] * 1e-7};
    for (size_t i = 0; i < index->_tileCount; ++i) {
        const TileEntry& e = index->_table[i];
        if (e.firstRef > index->_refCount || e.refCount > index->_refCount - e.firstRef ||
            (i > 0 && std::pair(index->_table[i - 1].x, index->_table[i - 1].y) >= std::pair(e.x, e.y)))
            return broken("tile table out of order");
    }
    out.state = IndexState::Ok;
    out.index = std::move(index);
    return out;
}

TileIndex::~TileIndex() {
    if (_data) ::munmap(const_cast<char*>(_data), _size);
}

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

engine::Result<std::vector<std::string_view>> TileIndex::Records(TileId tile) const {
    std::vector<std::string_view> out;
    const TileEntry* e = find(tile);
    if (!e) return out;
    out.reserve(e->refCount);
    for (uint64_t i = 0; i < e->refCount; ++i) {
        const uint64_t offset = _refs[e->firstRef + i];
        uint32_t length = 0;
        if (offset > _recordsSize || _recordsSize - offset < sizeof length)
            return engine::Result<std::vector<std::string_view>>::Fail(fmt::format("tile index: record offset {} out of range", offset));
        std::memcpy(&length, _records + offset, sizeof length);
        if (_recordsSize - offset - sizeof length < length)
            return engine::Result<std::vector<std::string_view>>::Fail(fmt::format("tile index: record at {} runs past the end", offset));
        out.emplace_back(_records + offset + sizeof length, length);
    }
    return out;
}

}  // namespace mapkit
