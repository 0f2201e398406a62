/*
 * Runs timed jobs on one thread from a sorted list guarded by a single mutex. Schedule, Shutdown
 * and AdvanceTo signal wake_ to make the loop look again, and the loop signals idle_ after a job
 * for those waiting in Cancel or AdvanceTo.
 */
#include "kits/ads/ad_worker.h"

#include <algorithm>

namespace kits::ads {

// thread_ is declared last in the class, so the members loop uses are initialised before the
// thread starts.
AdWorker::AdWorker(bool manualClock)
    : manual_(manualClock), start_(std::chrono::steady_clock::now()), thread_([this] { loop(); }) {}

void AdWorker::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    // A thread cannot join itself, so a call from inside a job skips the join.
    if (thread_.joinable() && !OnWorkerThread()) thread_.join();
}

AdWorker::Micros AdWorker::Now() const {
    if (manual_) {
        std::lock_guard lock(mutex_);
        return horizon_;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_).count();
}

void AdWorker::Schedule(Micros due, const void* owner, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        Job j{due, nextOrder_++, owner, std::move(job)};
        // Jobs due at the same time keep their scheduling order: two due at 500 with orders 4 and
        // 5 run as 4, then 5.
        auto at = std::upper_bound(jobs_.begin(), jobs_.end(), j, [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        jobs_.insert(at, std::move(j));
    }
    wake_.notify_all();
}

void AdWorker::Cancel(const void* owner) {
    std::unique_lock lock(mutex_);
    std::erase_if(jobs_, [&](const Job& j) { return j.owner == owner; });
    if (OnWorkerThread()) return;
    // A running job of another owner does not hold up the caller.
    idle_.wait(lock, [&] { return !busy_ || runningOwner_ != owner; });
}

bool AdWorker::hasDueJob() const { return !jobs_.empty() && jobs_.front().due <= horizon_; }

void AdWorker::AdvanceTo(Micros now) {
    if (!manual_) return;
    std::unique_lock lock(mutex_);
    // The manual clock never goes back: advancing to 300 after 500 leaves it at 500.
    horizon_ = std::max(horizon_, now);
    advancing_ = true;
    wake_.notify_all();
    idle_.wait(lock, [&] { return !busy_ && !hasDueJob(); });
    advancing_ = false;
}

size_t AdWorker::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void AdWorker::loop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        if (manual_) {
            if (!advancing_ || !hasDueJob()) {
                wake_.wait(lock);
                continue;
            }
        } else {
            auto due = start_ + std::chrono::microseconds(jobs_.front().due);
            if (std::chrono::steady_clock::now() < due) {
                // An earlier job can arrive during the sleep, so the loop starts over and checks
                // the front again.
                wake_.wait_until(lock, due);
                continue;
            }
        }
        Job job = std::move(jobs_.front());
        jobs_.erase(jobs_.begin());
        busy_ = true;
        runningOwner_ = job.owner;
        // The lock is released while the job runs, so the job can call Schedule, Cancel or Now
        // without deadlocking.
        lock.unlock();
        job.run();
        job.run = nullptr;  // what the job holds goes before waiters see it finished
        lock.lock();
        busy_ = false;
        runningOwner_ = nullptr;
        idle_.notify_all();
    }
}

}  // namespace kits::ads
