// The service thread: order and timing of jobs on both clocks, cancelling.
#include "kits/ads/ad_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

using kits::ads::AdWorker;

TEST(AdWorker, ManualClockRunsDueJobsOnlyInsideAdvanceInTimeThenRequestOrder) {
    AdWorker w(true);
    std::mutex m;
    std::vector<int> ran;
    // Makes a job that notes its id. The id is captured by value because the parameter is gone by
    // the time the job runs; the list is locked because jobs run on the worker's thread.
    auto record = [&](int id) {
        return [&, id] {
            std::lock_guard lock(m);
            ran.push_back(id);
        };
    };
    // Requested first but due last, so running in plain request order would put 3 at the front.
    w.Schedule(200, nullptr, record(3));
    w.Schedule(100, nullptr, record(1));
    w.Schedule(100, nullptr, record(2));
    // A job that schedules another already due: it runs within the same advance.
    w.Schedule(150, nullptr, [&] {
        // Schedule is called here from inside a job, on the worker's own thread, so it has to work
        // while a job is running.
        record(10)();
        w.Schedule(150, nullptr, record(11));
    });
    w.AdvanceTo(99);
    EXPECT_TRUE(ran.empty());
    w.AdvanceTo(150);
    // Jobs 1 and 2 share time 100 and keep their request order; 10 follows at 150 and adds 11,
    // which is due at once. Job 3 waits for 200.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 10, 11}));
    // Due now but scheduled between advances: waits for the next advance.
    w.Schedule(150, nullptr, record(4));
    // Gives a worker that wrongly ran due jobs by itself the time to do so.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ran.size(), 4u);
    w.AdvanceTo(200);
    // By due time: the late-scheduled job was due earlier than job 3.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 10, 11, 4, 3}));
    EXPECT_EQ(w.Now(), 200);
}

TEST(AdWorker, JobsRunOffTheCallingThread) {
    for (bool manual : {true, false}) {
        AdWorker w(manual);
        std::atomic<bool> done{false};
        std::thread::id where;
        w.Schedule(w.Now() + 1000, nullptr, [&] {
            where = std::this_thread::get_id();
            // Set after the thread id is stored: the test reads the id once it has seen this flag,
            // so the atomic also orders the two accesses.
            done = true;
        });
        // Moves the manual clock to the job's due time. On the real clock the loop below waits
        // instead, for about a second at least before giving up.
        w.AdvanceTo(1000);
        for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(done) << (manual ? "manual" : "real");
        EXPECT_NE(where, std::this_thread::get_id());
    }
}

// The addresses of the two ints serve as owner keys; their values are not used.
TEST(AdWorker, CancelDropsPendingJobsAndWaitsForARunningOne) {
    AdWorker w(false);
    int owner = 0, other = 0;
    std::atomic<bool> started{false}, finished{false}, dropped{false}, kept{false};
    w.Schedule(0, &owner, [&] {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    w.Schedule(w.Now() + 200'000, &owner, [&] { dropped = true; });
    w.Schedule(w.Now() + 1000, &other, [&] { kept = true; });
    while (!started) std::this_thread::yield();
    // The first job is known to have started and sleeps for 50 ms, so Cancel has to block until it
    // ends.
    w.Cancel(&owner);
    EXPECT_TRUE(finished) << "Cancel returned while a job of the owner still ran";
    for (int i = 0; i < 500 && !kept; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(kept);
    // Outlasts the due time of the cancelled job, 200'000 microseconds or 200 ms, so a job that
    // was kept by mistake would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(dropped);
}
