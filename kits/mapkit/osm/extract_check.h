#pragma once
// A look at an extract before libosmium reads it, for what its decoders do not guard: a
// latitude written "1e400" in XML, or a PBF block whose granularity times a coordinate (or a
// delta-coded sum of ids or coordinates) passes 64 bits, overflows a signed integer inside the
// reader, and the ordinary build keeps whatever came out (often 0, 0); a PBF text with a zero
// byte in it makes the reader walk past the end of its tags. So an extract is read once here
// first: XML (also gzip and bzip2 compressed) through expat as the reader does, PBF block by
// block; the first coordinate that is not a number within the reader's own limits and -90..90 /
// -180..180, or the first such text, refuses the file, naming the element; so does a file that
// unpacks to more than a hundred times its size.
#include <atomic>
#include <filesystem>
#include <functional>

namespace osmium::thread {
class Pool;
}
namespace osmium::memory {
class Buffer;
}
namespace osmium {
class Relation;
}

#include "engine/core/result.h"

namespace mapkit::osm {

struct CheckWatch {
    // Looked at between blocks: once true the check fails with kMapReadingStopped (map_source.h).
    const std::atomic<bool>* stop = nullptr;
    // PBF blocks are unpacked and checked on this pool (libosmium's own when empty), in the
    // file's order as far as faults go: the first faulty block is the one named.
    osmium::thread::Pool* pool = nullptr;
    std::function<void(double fraction)> progress;  // of a PBF file, by bytes read
    // When set, the relations of each PBF block, decoded once the block passed, in the file's
    // order on the calling thread: the check is then also the reading of the relations.
    std::function<void(osmium::memory::Buffer&& relations)> relations;
    // When set (with `relations`), only the relations it keeps are handed on, picked out on the
    // workers as each block is decoded: a decoded block of relations is megabytes, the few
    // kept a small part of it, and several blocks wait their turn. Called on any worker.
    std::function<bool(const osmium::Relation&)> keepRelation;
};
engine::Result<void> CheckExtractInput(const std::filesystem::path& extract, const CheckWatch& watch = {});

}  // namespace mapkit::osm
