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

namespace mapkit {
namespace fs = std::filesystem;
namespace {
constexpr char kMagic[8] = {'P', 'U', 'R', 'R', 'T', 'I', 'D', 'X'};
constexpr uint32_t kVersion = 1;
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

engine::Result<std::unique_ptr<TileIndexWriter>> TileIndexWriter::Create(const fs::path& path, const ExtractStamp& stamp) {
    std::unique_ptr<TileIndexWriter> w(new TileIndexWriter());
    w->_path = path;
    w->_stamp = stamp;
    w->_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (w->_fd < 0)
        return engine::Result<std::unique_ptr<TileIndexWriter>>::Fail(fmt::format("cannot write {}: {}", path.string(), Errno()));
    Header blank{};
    if (auto r = w->write(&blank, sizeof blank); !r) return engine::Result<std::unique_ptr<TileIndexWriter>>(r);
    return w;
}

TileIndexWriter::~TileIndexWriter() {
    if (_fd >= 0) ::close(_fd);
}

engine::Result<void> TileIndexWriter::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    _buffer.insert(_buffer.end(), p, p + size);
    if (_buffer.size() < (1u << 20)) return {};
    size_t done = 0;
    while (done < _buffer.size()) {
        ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return engine::Result<void>::Fail(fmt::format("cannot write {}: {}", _path.string(), Errno()));
        }
        done += static_cast<size_t>(n);
    }
    _buffer.clear();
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
    for (const TileId& t : tiles) _refs.emplace_back(TileKey(t), offset);
    return {};
}

void TileIndexWriter::Extend(GeoCoordinate c) {
    _bounds.south = std::min(_bounds.south, c.latitude);
    _bounds.north = std::max(_bounds.north, c.latitude);
    _bounds.west = std::min(_bounds.west, c.longitude);
    _bounds.east = std::max(_bounds.east, c.longitude);
}

engine::Result<void> TileIndexWriter::Finish() {
    std::sort(_refs.begin(), _refs.end());
    _refs.erase(std::unique(_refs.begin(), _refs.end()), _refs.end());
    std::vector<TileIndex::TileEntry> table;
    std::vector<uint64_t> refs;
    refs.reserve(_refs.size());
    for (const auto& [key, offset] : _refs) {
        if (table.empty() || (static_cast<uint64_t>(table.back().x) << 32 | table.back().y) != key)
            table.push_back({static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key), refs.size(), 0});
        ++table.back().refCount;
        refs.push_back(offset);
    }
    _refs.clear();
    _refs.shrink_to_fit();
    // The table is read in place through the mapping: keep it 8-byte aligned.
    const char zeros[8] = {};
    const size_t pad = (8 - _recordBytes % 8) % 8;
    if (auto r = write(zeros, pad); !r) return r;
    _recordBytes += pad;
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
    h.tileCount = table.size();
    h.refsOffset = h.tableOffset + table.size() * sizeof(TileIndex::TileEntry);
    h.refCount = refs.size();
    h.fileSize = h.refsOffset + refs.size() * sizeof(uint64_t);
    if (_records == 0) _bounds = {};
    h.bounds[0] = Fixed(_bounds.south);
    h.bounds[1] = Fixed(_bounds.west);
    h.bounds[2] = Fixed(_bounds.north);
    h.bounds[3] = Fixed(_bounds.east);
    const std::string_view tableBytes(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(TileIndex::TileEntry));
    const std::string_view refBytes(reinterpret_cast<const char*>(refs.data()), refs.size() * sizeof(uint64_t));
    h.tableHash = Fnv1a(refBytes, Fnv1a(tableBytes));
    h.headerHash = Fnv1a(std::string_view(reinterpret_cast<const char*>(&h), offsetof(Header, headerHash)));
    if (auto r = write(tableBytes.data(), tableBytes.size()); !r) return r;
    if (auto r = write(refBytes.data(), refBytes.size()); !r) return r;
    // Flush what is buffered, then the header at the front.
    for (size_t done = 0; done < _buffer.size();) {
        ssize_t n = ::write(_fd, _buffer.data() + done, _buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return engine::Result<void>::Fail(fmt::format("cannot write {}: {}", _path.string(), Errno()));
        done += static_cast<size_t>(n);
    }
    _buffer.clear();
    if (::pwrite(_fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) || ::fsync(_fd) != 0)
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
    const std::string_view refView(index->_data + h.refsOffset, refBytes);
    if (Fnv1a(refView, Fnv1a(tableView)) != h.tableHash) return broken("damaged tile table");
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
