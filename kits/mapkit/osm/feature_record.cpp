/*
 * Turns a feature record into one flat run of bytes and back: fixed-size fields in the machine's
 * own byte order, texts behind a 16-bit length, rings and points behind 32-bit counts. Nothing in
 * the bytes names a field, so Encode and Decode must agree on the order and width of each one, and
 * changing either makes records already stored unreadable. Cursor does the bounds checks, and
 * Decode gives up at the first read that fails.
 */
#include "kits/mapkit/osm/feature_record.h"

#include <cstring>

namespace mapkit::osm {
namespace {
template <class T>
void Put(std::string& out, T v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof v);
}
void PutText(std::string& out, const std::string& s) {
    // Longer texts are cut at 65535 bytes; a bare cast would wrap, storing 70000 as 4464 and
    // losing far more.
    const auto n = static_cast<uint16_t>(std::min<size_t>(s.size(), UINT16_MAX));
    Put(out, n);
    out.append(s.data(), n);
}

class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _bytes(bytes) {}
    template <class T>
    bool Get(T& v) {
        // `_at` never passes the end, so the subtraction can't wrap, as a sum with a large length
        // could.
        if (_bytes.size() - _at < sizeof v) return false;
        std::memcpy(&v, _bytes.data() + _at, sizeof v);
        _at += sizeof v;
        return true;
    }
    bool GetText(std::string& s) {
        uint16_t n = 0;
        if (!Get(n) || _bytes.size() - _at < n) return false;
        s.assign(_bytes.data() + _at, n);
        _at += n;
        return true;
    }
    size_t left() const { return _bytes.size() - _at; }

private:
    std::string_view _bytes;
    size_t _at = 0;
};
}  // namespace

void Encode(const FeatureRecord& r, std::string& out) {
    // `out` is replaced, not appended to, so one string can serve for many records.
    out.clear();
    Put(out, static_cast<uint8_t>(r.kind));
    Put(out, r.subKind);
    Put(out, r.layer);
    Put(out, static_cast<uint8_t>(r.tunnel ? 1 : 0));
    Put(out, r.a);
    Put(out, r.b);
    Put(out, r.poiRank);
    Put(out, r.colour);
    PutText(out, r.name);
    PutText(out, r.category);
    PutText(out, r.key);
    Put(out, static_cast<uint32_t>(r.rings.size()));
    for (const auto& ring : r.rings) {
        Put(out, static_cast<uint32_t>(ring.size()));
        for (FixedPoint p : ring) {
            Put(out, p.x);
            Put(out, p.y);
        }
    }
}

engine::Result<FeatureRecord> Decode(std::string_view bytes) {
    auto damaged = [] { return engine::Result<FeatureRecord>::Fail("tile index: damaged feature record"); };
    Cursor c(bytes);
    FeatureRecord r;
    uint8_t kind = 0, tunnel = 0;
    uint32_t rings = 0;
    if (!c.Get(kind) || !c.Get(r.subKind) || !c.Get(r.layer) || !c.Get(tunnel) || !c.Get(r.a) || !c.Get(r.b) ||
        !c.Get(r.poiRank) || !c.Get(r.colour) || !c.GetText(r.name) || !c.GetText(r.category) || !c.GetText(r.key) || !c.Get(rings))
        return damaged();
    if (kind < static_cast<uint8_t>(RecordKind::Road) || kind > static_cast<uint8_t>(RecordKind::Poi)) return damaged();
    // LoadTile casts `subKind` straight to these enums, so a value past the last one is refused
    // here.
    if ((kind == static_cast<uint8_t>(RecordKind::Road) && r.subKind > static_cast<uint8_t>(RoadClass::Railway)) ||
        ((kind == static_cast<uint8_t>(RecordKind::Area)) && r.subKind > static_cast<uint8_t>(AreaKind::Square)) ||
        (kind == static_cast<uint8_t>(RecordKind::Building) && r.subKind > static_cast<uint8_t>(BuildingUse::Farm)))
        return damaged();
    r.kind = static_cast<RecordKind>(kind);
    r.tunnel = tunnel != 0;
    // Each ring needs at least its 4-byte count, so 12 bytes left allow 3 rings at most; checking
    // first keeps a damaged count from asking for a huge allocation.
    if (rings > c.left() / 4) return damaged();
    r.rings.resize(rings);
    for (auto& ring : r.rings) {
        uint32_t n = 0;
        // The same bound for points of 8 bytes each: 20 bytes left allow 2.
        if (!c.Get(n) || n > c.left() / 8) return damaged();
        ring.resize(n);
        for (FixedPoint& p : ring)
            if (!c.Get(p.x) || !c.Get(p.y)) return damaged();
    }
    // Leftover bytes mean the lengths didn't match the record.
    if (c.left() != 0) return damaged();
    return r;
}

// Latitude goes first, so `y` comes before `x`: a `y` of 471000000 is 47.1 degrees. The qualified
// name reaches the outer conversion instead of this function.
MercatorPoint ToMercator(FixedPoint p) { return mapkit::ToMercator({p.y * 1e-7, p.x * 1e-7}); }

}  // namespace mapkit::osm
