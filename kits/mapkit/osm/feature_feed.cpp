/*
 * Features pass through a bounded queue: Push adds one block's features under `_mutex`, and Run
 * takes blocks out one at a time and calls Write with the lock released, so pushing goes on during
 * the writing. `_walk`, `_counts` and `_boxTiles` belong to the writing thread and need no lock;
 * Finish reads the counts only after joining it. Finish has to come before destruction, or the
 * blocks still queued are lost.
 */
#include "kits/mapkit/osm/feature_feed.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace mapkit::osm {

uint64_t ReadyFeature::tileCount() const {
    if (!box) return tiles.size();
    // Both corners belong to the box: from (3, 5) to (4, 7) is 2 * 3 = 6 tiles.
    return static_cast<uint64_t>(boxHigh.x - boxLow.x + 1) * static_cast<uint64_t>(boxHigh.y - boxLow.y + 1);
}

FeatureFeed::FeatureFeed(TileIndexWriter& index, const IndexCaps& caps, size_t queued)
    : _index(index), _caps(caps), _queued(std::max<size_t>(queued, 1)), _walk(caps.walk) {
    // Started last, since Run uses the other members at once.
    _thread = std::thread([this] { Run(); });
}

FeatureFeed::~FeatureFeed() {
    {
        std::lock_guard lock(_mutex);
        _dropped = _closed = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

bool FeatureFeed::Push(std::vector<ReadyFeature> features) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _queue.size() < _queued || _failed; });
    if (_failed) return false;
    const bool idle = _queue.empty();  // else the writing thread is busy and comes back for it
    _queue.push_back(std::move(features));
    lock.unlock();
    if (idle) _changed.notify_all();
    return true;
}

engine::Result<void> FeatureFeed::Finish(IndexBuildStats& stats) {
    {
        std::lock_guard lock(_mutex);
        _closed = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
    stats.features = _counts.features;
    stats.references = _counts.references;
    stats.overTileCap = _counts.overTileCap;
    stats.overIndexCap = _counts.overIndexCap;
    return _result;
}

void FeatureFeed::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [&] { return !_queue.empty() || _closed; });
        // After Finish the queue is drained before this returns; after the destructor it returns
        // with blocks still waiting.
        if (_dropped || _queue.empty()) return;
        const bool full = _queue.size() >= _queued;  // the reading thread may wait for room
        std::vector<ReadyFeature> features = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        if (full) _changed.notify_all();
        engine::Result<void> written;
        try {
            written = Write(features);
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the process, so it becomes a failed
            // result.
            written = engine::Result<void>::Fail(e.what());
        }
        features = {};  // freed here, not on the reading thread
        lock.lock();
        if (!written) {
            _result = written;
            _failed = true;
            // Emptied and announced so that a Push waiting for room wakes and returns false.
            _queue.clear();
            _changed.notify_all();
            return;
        }
    }
}

engine::Result<void> FeatureFeed::Write(std::vector<ReadyFeature>& features) {
    for (ReadyFeature& f : features) {
        const bool walkedOut = f.walkedOut || f.walked > _walk;
        // The visits are charged even for a feature left out, stopping at zero: with 100 left, a
        // walk of 90 leaves 10, and a following walk of 30 is refused and leaves 0.
        _walk -= std::min(f.walked, _walk);
        if (f.tooLarge) {
            ++_counts.overTileCap;
            continue;
        }
        const uint64_t count = f.tileCount();
        // A feature too big for the remaining room doesn't end the filling: with 8 of 10
        // references used, one of 3 tiles is left out and a later one of 2 still fits.
        if (walkedOut || count == 0 || _counts.references + count > _caps.references) {
            ++_counts.overIndexCap;
            continue;
        }
        _counts.references += count;
        if (f.box) {  // column by column, as the tiles sort
            _boxTiles.clear();
            for (int32_t x = f.boxLow.x; x <= f.boxHigh.x; ++x)
                for (int32_t y = f.boxLow.y; y <= f.boxHigh.y; ++y) _boxTiles.push_back({kTileZoom, x, y});
            if (auto r = _index.Add(f.record, _boxTiles); !r) return r;
        } else if (auto r = _index.Add(f.record, f.tiles); !r) {
            return r;
        }
        _index.Extend(ToGeo(f.low));
        _index.Extend(ToGeo(f.high));
        ++_counts.features;
    }
    return {};
}

}  // namespace mapkit::osm
