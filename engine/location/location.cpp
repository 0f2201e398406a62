/*
 * Carries location fixes from any thread to listeners on the main thread. Post only queues;
 * deliver later stores the fix and calls the listeners. The shared state has no lock, so the other
 * methods belong on the main thread.
 */
#include "engine/location/location.h"

#include "engine/core/main_thread.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
std::vector<std::pair<int, std::function<void(const LocationFix&)>>> listeners;
int nextId = 1;
bool haveFix = false;
LocationFix last;

void deliver(const LocationFix& fix) {
    haveFix = true;
    last = fix;
    // Iterating a copy lets a listener add or remove listeners during the call; one removed
    // meanwhile still gets this fix.
    auto copy = listeners;
    for (auto& [id, fn] : copy) fn(fix);
}
}  // namespace

void LocationService::Post(const LocationFix& fix) {
    MainThread::Post([fix] { deliver(fix); });
}

int LocationService::AddListener(std::function<void(const LocationFix&)> listener) {
    listeners.emplace_back(nextId, std::move(listener));
    return nextId++;
}

void LocationService::RemoveListener(int id) {
    std::erase_if(listeners, [&](auto& l) { return l.first == id; });
}

bool LocationService::hasFix() { return haveFix; }
LocationFix LocationService::lastFix() { return last; }
// nextId keeps counting, so an id from before the reset cannot remove a newer listener.
void LocationService::Reset() {
    listeners.clear();
    haveFix = false;
    last = {};
}

}  // namespace engine
