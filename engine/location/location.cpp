#include "engine/location/location.h"

#include "engine/core/main_thread.h"
#include "engine/core/services.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
struct State {
    std::vector<std::pair<int, std::function<void(const LocationFix&)>>> listeners;
    int nextId = 1;
    bool haveFix = false;
    LocationFix last;
};
State& st() { return Services::Get<State>(); }

void deliver(const LocationFix& fix) {
    st().haveFix = true;
    st().last = fix;
    auto copy = st().listeners;
    for (auto& [id, fn] : copy) fn(fix);
}
}  // namespace

void LocationService::Post(const LocationFix& fix) {
    MainThread::Post([fix] { deliver(fix); });
}

int LocationService::AddListener(std::function<void(const LocationFix&)> listener) {
    auto& s = st();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void LocationService::RemoveListener(int id) {
    std::erase_if(st().listeners, [&](auto& l) { return l.first == id; });
}

bool LocationService::hasFix() { return st().haveFix; }
LocationFix LocationService::lastFix() { return st().last; }
void LocationService::Reset() {
    auto& s = st();
    s.listeners.clear();
    s.haveFix = false;
    s.last = {};
}

}  // namespace engine
