/*
 * Walks through an OSM extract and returns a fault that would upset its reader: coordinates out of
 * range, sums that overflow, zero bytes in texts, or far too much unpacked data. XML goes through
 * expat on the calling thread, where the element handler leaves its finding in an XmlScan for the
 * loop to report. PBF blocks are read in order on the calling thread, unpacked and checked on a
 * thread pool, and their verdicts are settled in file order. On request the relations of blocks
 * that passed are decoded there too and handed to the caller. Exceptions from the libraries end as
 * failures in CheckExtractInput.
 */
#include "kits/mapkit/osm/extract_check.h"

#include "kits/mapkit/map_source.h"

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <osmium/io/any_compression.hpp>
#include <osmium/io/detail/pbf_decoder.hpp>
#include <osmium/io/file.hpp>
#include <osmium/thread/pool.hpp>
#include <protozero/pbf_message.hpp>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace mapkit::osm {
namespace fs = std::filesystem;
namespace {
using Fail = engine::Result<void>;
// These are 90 and 180 degrees in the unit that Coordinate arrives at after its division by 100.
constexpr int64_t kLatLimit = 900000000, kLonLimit = 1800000000;  // 1e-7 degrees

// Compressed extracts hold 5 to 15 times their size in XML, PBF blocks 2 to 4 times: more than
// a hundred times (and 64 MB) is a file made to expand, which would keep both readings busy for
// minutes.
uint64_t MaxUnpacked(uint64_t fileBytes) { return std::max<uint64_t>(64ull << 20, 100 * fileBytes); }
Fail TooMuchUnpacked(uint64_t limit) {
    // The shift by 20 turns bytes into whole MB.
    return Fail::Fail(fmt::format("it unpacks to more than {} MB, a hundred times its size", limit >> 20));
}

// A text of the file for a message: short and printable.
std::string Printable(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size() && i < 32; ++i) {
        // Goes through unsigned char because a plain char may be negative: the byte 0xC3 has to
        // come out as \xc3. The quote is escaped as well, so that the ends Quoted adds stay
        // recognisable.
        const auto c = static_cast<unsigned char>(v[i]);
        out += (c >= 0x20 && c < 0x7f && c != '"') ? std::string(1, static_cast<char>(c)) : fmt::format("\\x{:02x}", c);
    }
    return v.size() > 32 ? out + "…" : out;
}
std::string Quoted(std::string_view v) { return "\"" + Printable(v) + "\""; }

// A coordinate as the XML reader takes it: "-"?, digits with an optional fraction and an
// optional exponent ("e", "-"?, digits), no sign "+", no blanks, within the reader's own digit
// limits (10 before the point, 27 after, 5 in the exponent), and its value in range. Inside
// these bounds the reader's fixed-point arithmetic cannot overflow. A value below the format's
// precision (1e-400) reads as 0, as 1e-9 does.
bool IsCoordinate(const char* text, double limit) {
    const char* s = text;
    if (*s == '-') ++s;
    // Moves s past a run of digits and returns its length, which the limits below are checked
    // against.
    auto digits = [&s] {
        int n = 0;
        while (*s >= '0' && *s <= '9') ++s, ++n;
        return n;
    };
    const int whole = digits();
    int fraction = 0;
    if (*s == '.') {
        ++s;
        fraction = digits();
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "-", "." and an
    // empty text do not.
    if (whole + fraction == 0 || whole > 10 || fraction > 27) return false;
    bool negativeExponent = false;
    if (*s == 'e' || *s == 'E') {
        ++s;
        negativeExponent = *s == '-';
        if (negativeExponent) ++s;
        const int exponent = digits();
        // An exponent sign "+" stops the digit count at 0, so "1e+5" is refused here.
        if (exponent == 0 || exponent > 5) return false;
    }
    // The text must end where the grammar does, so a trailing blank or unit, as in "52.5 N", is
    // refused.
    if (*s != '\0') return false;
    double v = 0;  // the grammar above is a subset of from_chars' (and independent of the locale)
    const auto [end, ec] = std::from_chars(text, s, v);
    // With at most 10 digits before the point, only a positive exponent can make the value too
    // large. So 1e400 is refused, and an out-of-range result with a negative exponent can only be
    // too small.
    if (ec == std::errc::result_out_of_range) return negativeExponent;  // below the precision: 0
    return ec == std::errc() && end == s && std::abs(v) <= limit;
}

// --- XML -----------------------------------------------------------------------------------

struct XmlScan {
    // Shared by CheckXml and the element handler through expat's user data. The handler needs the
    // parser for line numbers and for stopping it; a fault that is not empty means the parse was
    // ended on purpose.
    XML_Parser parser = nullptr;
    std::string fault;
};

void XMLCALL StartElement(void* data, const XML_Char* element, const XML_Char** attrs) {
    auto& scan = *static_cast<XmlScan*>(data);
    // The first fault is the one reported, so anything expat still delivers after the stop must
    // not replace it.
    if (!scan.fault.empty()) return;
    const char* id = nullptr;
    const char* ref = nullptr;
    // Attributes come as a null-ended list of name and value in turn, hence the steps of two. This
    // pass runs ahead of the check because lat may stand before id, and the message wants the id.
    for (const XML_Char** a = attrs; *a; a += 2) {
        if (!std::strcmp(a[0], "id")) id = a[1];
        else if (!std::strcmp(a[0], "ref")) ref = a[1];
    }
    for (const XML_Char** a = attrs; *a; a += 2) {
        const std::string_view name = a[0];
        // Nodes, way members and every object carry lat/lon; bounds and changesets their corners.
        const bool lat = name == "lat" || name == "minlat" || name == "maxlat" || name == "min_lat" || name == "max_lat";
        const bool lon = name == "lon" || name == "minlon" || name == "maxlon" || name == "min_lon" || name == "max_lon";
        // The limit follows the name: 95 is refused as a latitude and accepted as a longitude.
        if ((!lat && !lon) || IsCoordinate(a[1], lat ? 90 : 180)) continue;
        std::string what = element;
        if (id) what += " " + Printable(id);
        else if (ref) what += " ref " + Printable(ref);
        scan.fault = fmt::format("{} on line {} has {}={}: a {} is a decimal number from {} to {}", what,
                                 XML_GetCurrentLineNumber(scan.parser), name, Quoted(a[1]), lat ? "latitude" : "longitude",
                                 lat ? -90 : -180, lat ? 90 : 180);
        // XML_FALSE makes the stop final, and XML_Parse then returns an error status. CheckXml
        // therefore looks at the fault before it looks at the status.
        XML_StopParser(scan.parser, XML_FALSE);
        return;
    }
}

// A null flag means the check cannot be stopped. The relaxed load is enough because nothing here
// reads other data on the strength of the flag.
bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

Fail CheckXml(const osmium::io::File& file, uint64_t fileBytes, const std::atomic<bool>* stop) {
    const int fd = ::open(file.filename().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail::Fail(fmt::format("cannot open it: {}", std::strerror(errno)));
    // The decompressor owns the descriptor from here.
    auto input = osmium::io::CompressionFactory::instance().create_decompressor(file.compression(), fd);
    // Declared before the parser, which holds a pointer to it, so that it is destroyed after the
    // parser.
    XmlScan scan;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                      &XML_ParserFree);
    if (!parser) return Fail::Fail("out of memory for the XML reader");
    scan.parser = parser.get();
    XML_SetUserData(scan.parser, &scan);
    XML_SetStartElementHandler(scan.parser, StartElement);
    // An uncompressed file cannot yield more than its own bytes, so it needs no limit. A
    // compressed one of 2 MB may unpack to 200 MB, and one of 100 KB to 64 MB.
    const uint64_t limit = file.compression() == osmium::io::file_compression::none ? UINT64_MAX : MaxUnpacked(fileBytes);
    uint64_t unpacked = 0;
    for (bool last = false; !last;) {
        if (Stopped(stop)) return Fail::Fail(std::string(kMapReadingStopped));
        const std::string chunk = input->read();
        // The empty chunk at the end is still passed on, marked as the last. Only then can expat
        // tell that a document breaks off in the middle, with elements left open.
        last = chunk.empty();
        if ((unpacked += chunk.size()) > limit) return TooMuchUnpacked(limit);
        // XML_Parse takes the length as an int, so a larger chunk would be cut by the cast below.
        if (chunk.size() > static_cast<size_t>(INT32_MAX)) return Fail::Fail("a decompressed block is too large");
        const auto status = XML_Parse(scan.parser, chunk.data(), static_cast<int>(chunk.size()), last);
        // Leaves the loop instead of returning, so the input is closed below before the fault is
        // reported.
        if (!scan.fault.empty()) break;
        if (status == XML_STATUS_ERROR)
            return Fail::Fail(fmt::format("not XML on line {}: {}", XML_GetCurrentLineNumber(scan.parser),
                                          XML_ErrorString(XML_GetErrorCode(scan.parser))));
    }
    input->close();
    if (!scan.fault.empty()) return Fail::Fail(scan.fault);
    return {};
}

// --- PBF -----------------------------------------------------------------------------------
// The decoder computes (coordinate * granularity + offset) / 100 in 64 bits, after adding up
// delta-coded coordinates and ids, none of it checked. The same sums here, checked.

using namespace osmium::io::detail;  // the PBF tags and limits

// A running total for delta-coded values: the deltas 10, 5 and -3 stand for 10, 15 and 12. When
// Add returns false the total has already wrapped round, so the caller must stop using it.
struct Sum {
    int64_t value = 0;
    bool Add(int64_t delta) { return !__builtin_add_overflow(value, delta, &value); }
};

// Checks one unpacked block and is used for that block alone, since the granularity, the offsets
// and the relations flag stay set. Run takes the block apart, Group hands each object to the
// method for its kind, and a returned text is the first fault while nullopt means none. The views
// point into the caller's data, which must live until Run returns.
class BlockCheck {
public:
    explicit BlockCheck(uint64_t block) : _block(block) {}
    bool hasRelations() const { return _hasRelations; }  // once Run went through the block

    std::optional<std::string> Run(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::PrimitiveBlock> block{data};
        // The groups wait until the whole block has been gone through: their coordinates depend on
        // the granularity and offsets, which may be stored after them.
        std::vector<protozero::data_view> groups;
        while (block.next()) {
            switch (block.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::PrimitiveBlock::required_StringTable_stringtable,
                                             protozero::pbf_wire_type::length_delimited):
                    if (auto fault = Strings(block.get_view())) return fault;
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveBlock::repeated_PrimitiveGroup_primitivegroup,
                                             protozero::pbf_wire_type::length_delimited):
                    groups.push_back(block.get_view());
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveBlock::optional_int32_granularity, protozero::pbf_wire_type::varint):
                    _granularity = block.get_int32();
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveBlock::optional_int64_lat_offset, protozero::pbf_wire_type::varint):
                    _latOffset = block.get_int64();
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveBlock::optional_int64_lon_offset, protozero::pbf_wire_type::varint):
                    _lonOffset = block.get_int64();
                    break;
                // Each field must be either read or skipped before next() is called again, so
                // unknown ones cannot simply be ignored.
                default: block.skip();
            }
        }
        for (auto g : groups)
            if (auto fault = Group(g)) return fault;
        return std::nullopt;
    }

private:
    // The reader keeps tags as zero-ended texts and walks them by their ends: a zero byte inside
    // a text of the table would make it walk past the last one.
    std::optional<std::string> Strings(protozero::data_view data) const {
        protozero::pbf_message<OSMFormat::StringTable> table{data};
        // The counter runs from 0, the way objects in the block refer to the table, so the message
        // names the same index.
        for (size_t i = 0; table.next(OSMFormat::StringTable::repeated_bytes_s, protozero::pbf_wire_type::length_delimited); ++i) {
            const auto text = table.get_view();
            if (std::memchr(text.data(), 0, text.size()))
                return fmt::format("block {}: string {} of its table has a zero byte in it", _block, i);
        }
        return std::nullopt;
    }

    // Checks one coordinate the way the decoder converts it. A way's point whose node was not in
    // the file the writer knew is the reader's own "undefined" (the largest 32-bit value).
    std::optional<std::string> Coordinate(int64_t c, bool lat, const std::string& what) const {
        // With granularity 100 and offset 0, a stored 525000000 becomes 52500000000 and, divided
        // by 100, 525000000 again, which is 52.5 degrees. A latitude of 910000000 is above the
        // limit and is refused. Dividing before std::abs matters too, because the smallest 64-bit
        // value has no positive counterpart.
        int64_t scaled = 0;
        const int64_t offset = lat ? _latOffset : _lonOffset, limit = lat ? kLatLimit : kLonLimit;
        if (__builtin_mul_overflow(c, static_cast<int64_t>(_granularity), &scaled) ||
            __builtin_add_overflow(scaled, offset, &scaled) ||
            (std::abs(scaled / 100) > limit && scaled / 100 != osmium::Location::undefined_coordinate))
            return fmt::format("{} in block {} has a {} outside {} to {}", what, _block, lat ? "latitude" : "longitude",
                               lat ? -90 : -180, lat ? 90 : 180);
        return std::nullopt;
    }

    std::optional<std::string> Overflow(const std::string& what, const char* field) const {
        return fmt::format("{} in block {} has {} that overflow when added up", what, _block, field);
    }

    std::optional<std::string> Group(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::PrimitiveGroup> group{data};
        while (group.next()) {
            std::optional<std::string> fault;
            switch (group.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::PrimitiveGroup::repeated_Node_nodes, protozero::pbf_wire_type::length_delimited):
                    fault = Node(group.get_view());
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveGroup::optional_DenseNodes_dense, protozero::pbf_wire_type::length_delimited):
                    fault = Dense(group.get_view());
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveGroup::repeated_Way_ways, protozero::pbf_wire_type::length_delimited):
                    fault = Way(group.get_view());
                    break;
                case protozero::tag_and_type(OSMFormat::PrimitiveGroup::repeated_Relation_relations, protozero::pbf_wire_type::length_delimited):
                    // Noted so that the worker can spare itself the decoding of a block that has
                    // no relations.
                    _hasRelations = true;
                    fault = Relation(group.get_view());
                    break;
                default: group.skip();
            }
            if (fault) return fault;
        }
        return std::nullopt;
    }

    std::optional<std::string> Node(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::Node> node{data};
        // The fields may come in any order, so the values are collected first and checked after
        // the loop. A field that is absent counts as 0.
        int64_t id = 0, lat = 0, lon = 0;
        while (node.next()) {
            switch (node.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::Node::required_sint64_id, protozero::pbf_wire_type::varint): id = node.get_sint64(); break;
                case protozero::tag_and_type(OSMFormat::Node::required_sint64_lat, protozero::pbf_wire_type::varint): lat = node.get_sint64(); break;
                case protozero::tag_and_type(OSMFormat::Node::required_sint64_lon, protozero::pbf_wire_type::varint): lon = node.get_sint64(); break;
                default: node.skip();
            }
        }
        const std::string what = fmt::format("node {}", id);
        if (auto f = Coordinate(lat, true, what)) return f;
        return Coordinate(lon, false, what);
    }

    std::optional<std::string> Dense(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::DenseNodes> dense{data};
        // These ranges are views into the block, not copies. An array that is absent stays an
        // empty range, and the loop below then ends at once or at its first coordinate.
        std::array<protozero::iterator_range<protozero::pbf_reader::const_sint64_iterator>, 3> arrays{};  // id, lat, lon
        while (dense.next()) {
            switch (dense.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::DenseNodes::packed_sint64_id, protozero::pbf_wire_type::length_delimited): arrays[0] = dense.get_packed_sint64(); break;
                case protozero::tag_and_type(OSMFormat::DenseNodes::packed_sint64_lat, protozero::pbf_wire_type::length_delimited): arrays[1] = dense.get_packed_sint64(); break;
                case protozero::tag_and_type(OSMFormat::DenseNodes::packed_sint64_lon, protozero::pbf_wire_type::length_delimited): arrays[2] = dense.get_packed_sint64(); break;
                default: dense.skip();
            }
        }
        // Each array is delta-coded on its own: ids stored as 100, 1, 1 are the nodes 100, 101 and
        // 102. One wrong delta shifts everything after it, so each partial sum is checked and not
        // just the last.
        Sum id, lat, lon;
        auto ids = arrays[0].begin(), lats = arrays[1].begin(), lons = arrays[2].begin();
        for (; ids != arrays[0].end(); ++ids) {
            // Kept for the message: once the addition overflows, the new id is meaningless and
            // only the one before can be named.
            const int64_t before = id.value;
            if (!id.Add(*ids)) return Overflow(fmt::format("the node after node {}", before), "ids");
            const std::string what = fmt::format("node {}", id.value);
            if (lats == arrays[1].end() || lons == arrays[2].end()) break;  // the reader refuses the block
            if (!lat.Add(*lats++)) return Overflow(what, "latitudes");
            if (!lon.Add(*lons++)) return Overflow(what, "longitudes");
            if (auto f = Coordinate(lat.value, true, what)) return f;
            if (auto f = Coordinate(lon.value, false, what)) return f;
        }
        return std::nullopt;
    }

    std::optional<std::string> Way(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::Way> way{data};
        int64_t id = 0;
        std::array<protozero::iterator_range<protozero::pbf_reader::const_sint64_iterator>, 3> arrays{};  // refs, lat, lon
        while (way.next()) {
            switch (way.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::Way::required_int64_id, protozero::pbf_wire_type::varint): id = way.get_int64(); break;
                case protozero::tag_and_type(OSMFormat::Way::packed_sint64_refs, protozero::pbf_wire_type::length_delimited): arrays[0] = way.get_packed_sint64(); break;
                case protozero::tag_and_type(OSMFormat::Way::packed_sint64_lat, protozero::pbf_wire_type::length_delimited): arrays[1] = way.get_packed_sint64(); break;
                case protozero::tag_and_type(OSMFormat::Way::packed_sint64_lon, protozero::pbf_wire_type::length_delimited): arrays[2] = way.get_packed_sint64(); break;
                default: way.skip();
            }
        }
        const std::string what = fmt::format("way {}", id);
        Sum ref, lat, lon;
        // References are only added up, since an id has no range of its own to keep to beyond 64
        // bits.
        for (int64_t r : arrays[0])
            if (!ref.Add(r)) return Overflow(what, "node references");
        // A way carries coordinates only when the writer stored them with it. Otherwise both
        // arrays are empty and the loop does nothing.
        auto lons = arrays[2].begin();
        for (int64_t d : arrays[1]) {
            // Coordinates are checked in pairs, up to the end of the shorter array.
            if (lons == arrays[2].end()) break;
            if (!lat.Add(d)) return Overflow(what, "latitudes");
            if (!lon.Add(*lons++)) return Overflow(what, "longitudes");
            if (auto f = Coordinate(lat.value, true, what)) return f;
            if (auto f = Coordinate(lon.value, false, what)) return f;
        }
        return std::nullopt;
    }

    std::optional<std::string> Relation(protozero::data_view data) {
        protozero::pbf_message<OSMFormat::Relation> relation{data};
        int64_t id = 0;
        // Stands outside the loop, so the sum carries on when the member ids are split over
        // several fields.
        Sum member;
        std::optional<std::string> fault;
        while (relation.next()) {
            switch (relation.tag_and_type()) {
                case protozero::tag_and_type(OSMFormat::Relation::required_int64_id, protozero::pbf_wire_type::varint): id = relation.get_int64(); break;
                case protozero::tag_and_type(OSMFormat::Relation::packed_sint64_memids, protozero::pbf_wire_type::length_delimited):
                    // After a fault the rest is walked without being added, because the total has
                    // wrapped; the first fault is kept and returned at the end.
                    for (int64_t m : relation.get_packed_sint64())
                        if (!fault && !member.Add(m)) fault = Overflow(fmt::format("relation {}", id), "member ids");
                    break;
                default: relation.skip();
            }
        }
        return fault;
    }

    // Used in messages only. Block 0 is the file's header, so the first one checked here is 1.
    uint64_t _block;
    bool _hasRelations = false;
    // These are the format's defaults, which hold when a block leaves the fields out.
    int32_t _granularity = 100;
    int64_t _latOffset = 0, _lonOffset = 0;
};

// Owns the descriptor and closes it on every way out of CheckPbf. A copy would close it a second
// time, so there must be one object per descriptor.
class PbfFile {
public:
    explicit PbfFile(int fd) : _fd(fd) {}
    ~PbfFile() { ::close(_fd); }
    // Reads exactly n bytes; false at the end of the file.
    bool Read(std::string& out, size_t n) {
        out.resize(n);
        size_t got = 0;
        while (got < n) {
            // A read may return less than was asked for, so it is repeated for the rest. A signal
            // that interrupts it is no failure, while the end of the file and an error both give
            // false, with out only partly filled.
            const ssize_t r = ::read(_fd, out.data() + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }

private:
    int _fd;
};

// One block unpacked and checked, on a worker: how many bytes it unpacked to, and its fault.
struct BlockVerdict {
    uint64_t unpacked = 0;
    std::optional<std::string> fault;
    // A default-made buffer is invalid and tests false, which is how settle tells that no
    // relations were decoded.
    osmium::memory::Buffer relations;  // decoded once checked, when asked for
};

Fail CheckPbf(const osmium::io::File& file, uint64_t fileBytes, const CheckWatch& watch) {
    const int fd = ::open(file.filename().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail::Fail(fmt::format("cannot open it: {}", std::strerror(errno)));
    // Takes over the descriptor at once, so the returns below need no close of their own.
    PbfFile in(fd);
    std::string sizeBytes, header;
    const uint64_t limit = MaxUnpacked(fileBytes);
    uint64_t unpackedBytes = 0, offset = 0;
    osmium::thread::Pool& pool = watch.pool ? *watch.pool : osmium::thread::Pool::default_instance();
    // Blocks are read here in order and unpacked on the pool, a few ahead: enough to keep every
    // worker busy, few enough that a file of 32 MB blocks cannot take much memory.
    const size_t ahead = static_cast<size_t>(std::max(1, pool.num_threads())) + 1;
    // Tasks hold a reference to this. It is declared before the drain object, so it is destroyed
    // only after the drain has waited for them.
    std::counting_semaphore<> decoding{2};
    std::deque<std::future<BlockVerdict>> pending;
    // Waits for the oldest block and takes in its verdict, which keeps the byte count and the
    // relations in file order however the workers finish. An exception thrown in a task comes out
    // of get() here and reaches the handler in CheckExtractInput.
    auto settle = [&]() -> Fail {
        BlockVerdict v = pending.front().get();
        pending.pop_front();
        if (v.fault) return Fail::Fail(*v.fault);
        if ((unpackedBytes += v.unpacked) > limit) return TooMuchUnpacked(limit);
        if (v.relations && watch.relations) {
            // A large block is decoded into a chain of buffers, the oldest innermost.
            while (v.relations.has_nested_buffers()) watch.relations(std::move(*v.relations.get_last_nested()));
            watch.relations(std::move(v.relations));
        }
        return {};
    };
    // Whatever happens, no task outlives the blocks it reads.
    struct Drain {
        std::deque<std::future<BlockVerdict>>& p;
        ~Drain() {
            // A future whose get() threw is still in the queue but no longer valid, and waiting on
            // it would not be allowed.
            for (auto& f : p)
                if (f.valid()) f.wait();
        }
    } drain{pending};
    for (uint64_t block = 0;; ++block) {
        if (Stopped(watch.stop)) return Fail::Fail(std::string(kMapReadingStopped));
        if (!in.Read(sizeBytes, 4)) {
            if (block == 0) return Fail::Fail("it is not a PBF file (no header block)");
            break;
        }
        // The length is stored with its highest byte first: 0, 0, 0, 13 means 13. The casts keep a
        // byte above 127 from being extended with its sign and spilling into the others.
        const uint32_t headerSize = (uint32_t{static_cast<uint8_t>(sizeBytes[0])} << 24) |
                                    (uint32_t{static_cast<uint8_t>(sizeBytes[1])} << 16) |
                                    (uint32_t{static_cast<uint8_t>(sizeBytes[2])} << 8) | static_cast<uint8_t>(sizeBytes[3]);
        // The size is tested before Read, which allocates as much as it is told to.
        if (headerSize == 0 || headerSize > static_cast<uint32_t>(max_blob_header_size) || !in.Read(header, headerSize))
            return Fail::Fail(fmt::format("block {} has a damaged header", block));
        // A view into header, valid only until the next block overwrites that string.
        std::string_view type;
        int64_t dataSize = 0;
        protozero::pbf_message<FileFormat::BlobHeader> h{header};
        while (h.next()) {
            switch (h.tag_and_type()) {
                case protozero::tag_and_type(FileFormat::BlobHeader::required_string_type, protozero::pbf_wire_type::length_delimited): {
                    const auto v = h.get_view();
                    type = std::string_view(v.data(), v.size());
                    break;
                }
                case protozero::tag_and_type(FileFormat::BlobHeader::required_int32_datasize, protozero::pbf_wire_type::varint):
                    dataSize = h.get_int32();
                    break;
                default: h.skip();
            }
        }
        if (type != (block == 0 ? "OSMHeader" : "OSMData"))
            return Fail::Fail(fmt::format("block {} is {} where the format has {}", block, Quoted(type),
                                          block == 0 ? "OSMHeader" : "OSMData"));
        // Each task shares ownership of its own block, so the loop can go on to read the next one
        // while it works.
        auto blob = std::make_shared<std::string>();
        if (dataSize <= 0 || static_cast<uint64_t>(dataSize) > max_uncompressed_blob_size ||
            !in.Read(*blob, static_cast<size_t>(dataSize)))
            return Fail::Fail(fmt::format("block {} is cut short or has a size outside 1 to 32 MB", block));
        // Counts the 4 length bytes, the header and the data: 13 and 1000 give 1017. It serves the
        // progress report only.
        offset += 4 + headerSize + static_cast<uint64_t>(dataSize);
        if (block == 0) continue;  // the header's box is converted without overflow
        const bool relations = static_cast<bool>(watch.relations);
        // Besides its block the task refers to the semaphore and to the filter inside watch, so
        // both must outlive it; the drain sees to that.
        pending.push_back(pool.submit([blob, block, relations, keep = &watch.keepRelation, &decoding] {
            std::string unpacked;
            // The result may point into the unpacked string or, for a block stored uncompressed,
            // straight into the blob. Both have to stay alive until the decoding below is
            // finished.
            const protozero::data_view data = decode_blob(*blob, unpacked);
            BlockCheck check(block);
            BlockVerdict v{data.size(), check.Run(data), osmium::memory::Buffer{}};
            // The decoder adds up without checking, so it runs only on a block that came through
            // without a fault.
            if (!relations || v.fault || !check.hasRelations()) return v;
            // Waits for a free place, and gives it back in the destructor, so a decoder that
            // throws does not hold its place for ever.
            struct Turn {  // a decoded block of relations is megabytes: two at a time
                std::counting_semaphore<>& s;
                explicit Turn(std::counting_semaphore<>& s) : s(s) { s.acquire(); }
                ~Turn() { s.release(); }
            } turn{decoding};
            v.relations = PBFPrimitiveBlockDecoder{data, osmium::osm_entity_bits::relation, osmium::io::read_meta::no}();
            // An empty filter keeps each relation, and the decoded buffer is passed on as it is.
            if (v.relations && *keep) {
                osmium::memory::Buffer kept{1024, osmium::memory::Buffer::auto_grow::yes};
                auto pick = [&](const osmium::memory::Buffer& b) {
                    for (const auto& r : b.select<osmium::Relation>()) {
                        if (!(*keep)(r)) continue;
                        // The relation is copied, and the commit makes the copy part of the
                        // buffer's contents. The starting size of 1024 is no limit, as the buffer
                        // grows.
                        kept.add_item(r);
                        kept.commit();
                    }
                };
                // A large block is decoded into a chain of buffers, the oldest innermost.
                while (v.relations.has_nested_buffers()) pick(*v.relations.get_last_nested());
                pick(v.relations);
                // Frees the full decoding while the turn is still held, so a waiting verdict
                // carries only what the filter kept. If it kept nothing, the buffer is empty but
                // valid, and the caller still receives it.
                v.relations = std::move(kept);
            }
            return v;
        }));
        // With the queue full, reading pauses until the oldest block is done. This is what bounds
        // the memory in use.
        if (pending.size() >= ahead)
            if (auto r = settle(); !r) return r;
        // Measures how far the file has been read, so it runs a few blocks ahead of the checking.
        // An unknown size arrives as 0 and gives no progress.
        if (watch.progress && fileBytes > 0) watch.progress(static_cast<double>(offset) / static_cast<double>(fileBytes));
    }
    // The last blocks are still being worked on when the file ends, and a fault in them counts as
    // much as in any other.
    while (!pending.empty())
        if (auto r = settle(); !r) return r;
    return {};
}
}  // namespace

// Takes the format and compression from the file's name and runs the check for it. The try block
// covers the work on the pool as well, since settle passes exceptions on, so library errors come
// back as a failure with their own text.
engine::Result<void> CheckExtractInput(const fs::path& extract, const CheckWatch& watch) {
    try {
        const osmium::io::File file(extract.string());
        std::error_code ec;
        // On an error file_size returns the largest integer, which would leave the unpacking
        // practically unlimited. The 0 passed instead brings the limit down to 64 MB.
        const uint64_t bytes = fs::file_size(extract, ec);
        switch (file.format()) {
            case osmium::io::file_format::xml: return CheckXml(file, ec ? 0 : bytes, watch.stop);
            case osmium::io::file_format::pbf: return CheckPbf(file, ec ? 0 : bytes, watch);
            default: return Fail::Fail("only .osm (also .osm.gz, .osm.bz2) and .osm.pbf extracts are read");
        }
    } catch (const std::exception& e) {
        return Fail::Fail(e.what());
    }
}

}  // namespace mapkit::osm
