#pragma once
// Worker threads that load a tile's features and build its meshes, each with its own GEOS
// context. A finished job is marked done and its `onDone` runs on the worker (the ring posts
// to the main thread from there); the main thread may also wait for a job it needs now.
#include "kits/mapkit/geometry/tile_mesh_data.h"
#include "kits/mapkit/tile_feed.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mapkit {

class TileJob {
public:
    TileJob(TileId tile, double scale, std::shared_ptr<TileFeed> feed) : tile(tile), scale(scale), feed(std::move(feed)) {}
    const TileId tile;
    const double scale;
    const std::shared_ptr<TileFeed> feed;
    std::function<void()> onDone;

    bool done() const;
    // Blocks until the job is done (or was cancelled before it started).
    void Wait();
    // A job not started yet is dropped; one running finishes and is ignored.
    void Cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // Only after done().
    TileMeshes& result() { return result_; }

private:
    friend class TileWorker;
    void finish(TileMeshes result);
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> cancelled_{false};
    TileMeshes result_;
};

class TileWorker {
public:
    explicit TileWorker(int threads = 2);
    ~TileWorker();  // drops queued jobs, joins the threads
    TileWorker(const TileWorker&) = delete;
    TileWorker& operator=(const TileWorker&) = delete;

    void Submit(std::shared_ptr<TileJob> job);

private:
    void run();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<TileJob>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace mapkit
