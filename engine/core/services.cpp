#include "engine/core/services.h"

#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/sched/scheduler.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace {
// Slots are read without a lock (workers ask for their service), so they never move.
constexpr int kMaxSlots = 96;

struct Entry {
    ServiceSpec spec;
    bool installed = false;
};

std::string typeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return out;
}

struct Registry {
    std::mutex lock;
    std::deque<Entry> entries;  // in the order added; an install may add more
    bool running = false;
    std::atomic<int> slots{0};
    std::array<std::atomic<void*>, kMaxSlots> processSlots{};
    std::vector<std::pair<int, std::shared_ptr<void>>> made;  // in the order made
    std::array<std::shared_ptr<void>, kMaxSlots> runSlots{};
    std::vector<int> runMade;  // in the order provided
    std::array<Ref<Object>, kMaxSlots> kept{};
};

// At exit the process's services go in reverse of their making. What their destructors may
// still use (the log, the main-thread queue, the scheduler) is made before this closer, so it
// goes after it.
struct Closer {
    explicit Closer(Registry& r) : r(r) {
        Log::Count();
        MainThread::Pending();
        Scheduler::Get();
    }
    ~Closer() {
        std::vector<std::pair<int, std::shared_ptr<void>>> made;
        {
            std::lock_guard guard(r.lock);
            made.swap(r.made);
            for (auto& m : made) r.processSlots[m.first].store(nullptr);
        }
        while (!made.empty()) made.pop_back();
    }
    Registry& r;
};

// The registry itself is never freed: an object that goes later than the closer (one owned by
// a static) may still ask for a service, and gets a new one that lives to the end.
Registry& registry() {
    static Registry* r = new Registry();
    static Closer closer(*r);
    return *r;
}

// Install order: the runtime tier, then the systems, each in the order added.
std::vector<Entry*> inOrder() {
    std::vector<Entry*> out;
    for (ServiceTier tier : {ServiceTier::Runtime, ServiceTier::System})
        for (auto& e : registry().entries)
            if (e.spec.tier == tier) out.push_back(&e);
    return out;
}
}  // namespace

bool Services::Add(ServiceSpec spec) {
    Registry& r = registry();
    if (Has(spec.name)) return false;
    // Added during a run: installed from the next boot on, as every boot gets the same stages;
    // one with a reset alone (added by the first use of its service) is reset with this run.
    const bool resetOnly = r.running && !spec.install;
    r.entries.push_back({std::move(spec), resetOnly});
    return true;
}

bool Services::Has(const std::string& name) {
    auto& entries = registry().entries;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.spec.name == name; });
}

void Services::InstallAll() {
    Registry& r = registry();
    r.running = true;
    // A service an install adds waits for the next boot (see Add).
    for (Entry* e : inOrder()) {
        if (e->installed) continue;
        e->installed = true;
        if (e->spec.install) e->spec.install();
    }
}

void Services::ResetAll() {
    Registry& r = registry();
    std::vector<Entry*> order = inOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Entry* e = *it;
        if (!e->installed) continue;
        e->installed = false;
        if (e->spec.reset) e->spec.reset();
    }
    r.running = false;
    for (auto& k : r.kept) k = nullptr;
    auto runMade = std::move(r.runMade);
    r.runMade.clear();
    for (auto it = runMade.rbegin(); it != runMade.rend(); ++it) r.runSlots[*it].reset();
}

bool Services::running() { return registry().running; }

std::vector<std::string> Services::InstallOrder() {
    std::vector<std::string> names;
    for (Entry* e : inOrder()) names.push_back(e->spec.name);
    return names;
}

int Services::nextSlot() {
    const int slot = registry().slots.fetch_add(1);
    if (slot >= kMaxSlots) {
        Log::Errorf("Services: more than {} service types; raise kMaxSlots", kMaxSlots);
        std::abort();
    }
    return slot;
}

void* Services::processSlot(int slot) { return registry().processSlots[slot].load(std::memory_order_acquire); }

void* Services::adoptProcess(int slot, std::shared_ptr<void> made) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Two threads may make it at once; the first one kept wins.
    if (void* p = r.processSlots[slot].load()) return p;
    r.processSlots[slot].store(made.get(), std::memory_order_release);
    r.made.emplace_back(slot, made);
    return made.get();
}

void Services::mustBeRunning(const std::type_info& type) {
    if (!registry().running) throw std::logic_error("service " + typeName(type) + " provided outside an install step");
}

void* Services::adoptRun(int slot, std::shared_ptr<void> made, const std::type_info& type) {
    Registry& r = registry();
    mustBeRunning(type);
    dropRun(slot);
    r.runSlots[slot] = made;
    r.runMade.push_back(slot);
    return made.get();
}

void* Services::runSlot(int slot) { return registry().runSlots[slot].get(); }

void* Services::runSlotOrFail(int slot, const std::type_info& type) {
    if (void* p = runSlot(slot)) return p;
    throw std::logic_error("service " + typeName(type) + " asked for before it was installed (no Runtime::Boot yet, or after Engine::Reset)");
}

void Services::dropRun(int slot) {
    Registry& r = registry();
    std::erase(r.runMade, slot);
    r.runSlots[slot].reset();
}

Ref<Object>& Services::keptSlot(int slot) { return registry().kept[slot]; }

}  // namespace engine
