#pragma once
// Shared by the two OpenStreetMap reader targets: the input is written to a file of the given
// name in a folder of this process's own (the reader picks its format from the name) and
// indexed; the reader must take it or refuse it with a message, never crash, overflow or hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kits/mapkit/osm/extract_indexer.h"
#include "kits/mapkit/tile_index.h"

inline int ReadExtractOnce(const uint8_t* data, size_t size, const char* name) {
    namespace fs = std::filesystem;
    struct Folder {  // removed when the fuzzer exits
        fs::path path;
        Folder() {
            std::error_code ec;
            const fs::path base = fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
            path = base / ("purrsuit-osm-fuzz-" + std::to_string(::getpid()));
            fs::create_directories(path, ec);
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    const fs::path& dir = folder.path;
    const fs::path extract = dir / name;
    const fs::path index = dir / "fuzz.tiles";
    if (FILE* f = std::fopen(extract.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto stamp = mapkit::StampOf(extract);
    if (!stamp) __builtin_trap();
    auto built = mapkit::osm::BuildTileIndex(extract, index, *stamp, {});
    if (!built && built.message().empty()) __builtin_trap();  // every refusal says why
    if (built) {
        // What was written opens as an index.
        auto opened = mapkit::TileIndex::Open(index, *stamp);
        if (opened.state != mapkit::IndexState::Ok) __builtin_trap();
    }
    std::error_code ec;
    fs::remove(index, ec);
    return 0;
}
