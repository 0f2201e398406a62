// Feeds arbitrary bytes to the tile index reader, and on to the feature records' decoder: an
// image opens or is refused, and each of its tiles reads or fails with a message, never a
// crash or a wild read. Inputs whose first byte is odd are resealed first (every check made
// to match), so the fuzzer reaches the bounds behind the checks as well as the checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/tile_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string image(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) mapkit::ResealTileIndex(image);
    mapkit::ExtractStamp stamp;  // the one the image names, so a stale stamp stops nothing
    if (image.size() >= 40) {
        std::memcpy(&stamp.size, image.data() + 16, 8);
        std::memcpy(&stamp.mtimeNs, image.data() + 24, 8);
        std::memcpy(&stamp.headHash, image.data() + 32, 8);
    }
    auto opened = mapkit::TileIndex::OpenImage(image, stamp);
    if (opened.state != mapkit::IndexState::Ok) {
        if (opened.why.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    for (size_t i = 0; i < opened.index->tileCount(); ++i) {
        const mapkit::TileId tile = opened.index->tileAt(i);
        if (!opened.index->HasTile(tile) && tile.valid()) __builtin_trap();
        auto records = opened.index->Records(tile);
        if (!records) {
            if (records.message().rfind("tile index: ", 0) != 0) __builtin_trap();
            continue;
        }
        for (std::string_view r : *records) (void)mapkit::osm::Decode(r);
    }
    return 0;
}
