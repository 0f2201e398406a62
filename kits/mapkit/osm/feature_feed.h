#pragma once
// The converted features of an extract, written into its tile index on a thread of their own,
// in the order they were handed over: the reading thread only passes each block's features on,
// and the index comes out byte for byte as if it wrote them itself. The feed keeps the
// extract's caps (the references in the whole index, the tiles visited for them) and frees the
// records once they are written, so neither costs the reading thread any time.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/result.h"
#include "kits/mapkit/osm/extract_indexer.h"
#include "kits/mapkit/osm/feature_record.h"
#include "kits/mapkit/tile_index.h"

namespace mapkit::osm {

// A feature converted on a worker, waiting for its turn in the index.
struct ReadyFeature {
    std::string record;
    // A line lists its tiles (sorted, without repeats); an area or a place lists the box from
    // `boxLow` to `boxHigh` when `box` is set, every tile of it, without holding them.
    std::vector<TileId> tiles;
    bool box = false;
    TileId boxLow{}, boxHigh{};
    bool tooLarge = false;   // more tiles than one feature may list
    bool walkedOut = false;  // its block's walk ran out while gathering them
    uint64_t walked = 0;     // tiles visited while gathering them
    FixedPoint low{INT32_MAX, INT32_MAX}, high{INT32_MIN, INT32_MIN};  // of its first ring, for the bounds

    uint64_t tileCount() const;  // 0 when over a cap
};

class FeatureFeed {
public:
    // At most `queued` blocks' features wait for the writing thread (at least one).
    FeatureFeed(TileIndexWriter& index, const IndexCaps& caps, size_t queued = 16);
    // Stops the writing thread, dropping what still waits (a stopped or failed reading).
    ~FeatureFeed();
    FeatureFeed(const FeatureFeed&) = delete;
    FeatureFeed& operator=(const FeatureFeed&) = delete;

    // Hands one block's features over; waits while `queued` blocks wait. False once writing
    // failed (Finish says why).
    bool Push(std::vector<ReadyFeature> features);
    // Writes all that was handed over and stops the thread; the first failure, if any. The
    // counts go into `stats` (features, references, and those left out over a cap).
    engine::Result<void> Finish(IndexBuildStats& stats);

private:
    void Run();
    engine::Result<void> Write(std::vector<ReadyFeature>& features);

    TileIndexWriter& _index;
    const IndexCaps _caps;
    const size_t _queued;
    uint64_t _walk;
    IndexBuildStats _counts;
    std::vector<TileId> _boxTiles;  // a box's tiles, spelled out for the writer

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::vector<ReadyFeature>> _queue;
    bool _closed = false;   // nothing more comes: write the rest and end
    bool _dropped = false;  // end at once
    bool _failed = false;
    engine::Result<void> _result;
    std::thread _thread;
};

}  // namespace mapkit::osm
