#pragma once
// The advert service's own thread. Every answer of the service (a load, a close, a reward) is a
// job due at a time of the service clock; the thread runs it when due, and the job hands its
// result to the main thread. On the real clock the thread sleeps until a job is due. On the
// manual clock the thread runs jobs only inside AdvanceTo, which returns once every job due by
// then has run, so an answer reaches the game at the same frame on every run.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kits::ads {

class AdWorker {
public:
    using Micros = int64_t;

    explicit AdWorker(bool manualClock);
    // Drops what is pending and joins the thread; later jobs are dropped.
    void Shutdown();
    ~AdWorker() { Shutdown(); }
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    bool manualClock() const { return manual_; }
    // Service time: the last AdvanceTo on the manual clock, steady time since start otherwise.
    Micros Now() const;
    // Runs `job` on the thread once `due` is reached. `owner` groups jobs for Cancel.
    void Schedule(Micros due, const void* owner, std::function<void()> job);
    // Drops the pending jobs of `owner`; when one of them runs right now, waits until it has
    // (unless called from a job, which would wait for itself).
    void Cancel(const void* owner);
    // Manual clock: moves time to `now` and returns once every job due by then has run,
    // including jobs those jobs scheduled. Ignored on the real clock.
    void AdvanceTo(Micros now);
    size_t Pending() const;
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Job {
        Micros due;
        uint64_t order;
        const void* owner;
        std::function<void()> run;
    };
    void loop();
    bool hasDueJob() const;

    const bool manual_;
    const std::chrono::steady_clock::time_point start_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the thread: new job, new time, stop
    std::condition_variable idle_;  // waiters: a job finished
    std::vector<Job> jobs_;         // sorted by (due, order)
    Micros horizon_ = 0;
    bool advancing_ = false;
    bool stop_ = false;
    const void* runningOwner_ = nullptr;
    bool busy_ = false;
    uint64_t nextOrder_ = 0;
    std::thread thread_;
};

}  // namespace kits::ads
