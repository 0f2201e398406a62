/*
 * Runs jobs on a fixed set of threads fed from one shared queue, first in, first out. A job's
 * meshes are stored under its own lock before done_ is set, and waiters and the callback follow.
 * Dropped and cancelled jobs are finished too, with empty meshes, so Wait returns for them as
 * well.
 */
#include "kits/mapkit/tile_worker.h"

#include "kits/mapkit/geometry/tile_geometry.h"

namespace mapkit {

bool TileJob::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

void TileJob::Wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return done_; });
}

void TileJob::finish(TileMeshes result) {
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        done_ = true;
    }
    cv_.notify_all();
    // Called with the lock released, so the callback may call done() or Wait() on this job. It is
    // read without a lock: set it before Submit.
    if (onDone) onDone();
}

TileWorker::TileWorker(int threads) {
    if (threads < 1) threads = 1;
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

TileWorker::~TileWorker() {
    std::deque<std::shared_ptr<TileJob>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
    // Nobody waits for these any more, but a waiter must never hang.
    for (auto& job : dropped) job->finish({});
}

void TileWorker::Submit(std::shared_ptr<TileJob> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void TileWorker::run() {
    TileGeometryBuilder builder;  // one GEOS context per thread
    for (;;) {
        std::shared_ptr<TileJob> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping wins over queued work; the destructor has already taken the queue.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Checked once, before the load; a later Cancel doesn't stop the build.
        if (job->cancelled()) {
            job->finish({});
            continue;
        }
        TileFeatures features = job->feed ? job->feed->Load(job->tile) : TileFeatures{};
        features.tile = job->tile;
        job->finish(builder.Build(features, job->scale));
    }
}

}  // namespace mapkit
