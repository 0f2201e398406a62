/*
 * Keeps a mutex-guarded queue of callbacks that Post fills and Drain empties, running them in
 * posting order.
 */
#include "engine/core/main_thread.h"

namespace engine {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThread::Post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Swapping lets the callbacks run unlocked, so one that calls Post doesn't deadlock; its
        // work waits for the next Drain.
        batch.swap(queue);
    }
    for (auto& w : batch) w();
}

size_t MainThread::Pending() {
    std::lock_guard lock(queueMutex);
    return queue.size();
}

}  // namespace engine
