/*
 * Turns single save results into one shared health state, so that messages and the problem count
 * follow changes of state, not each save. Failed() and Succeeded() move it between Kept and
 * Failing; NotKept() overrides both, and only Reset() leads out of it, which Storage::Open calls
 * before it reports on the new folder. One mutex guards all fields and is held while logging, so
 * logging must not call back into this class.
 */
#include "engine/storage/save_status.h"

#include "engine/core/services.h"
#include "engine/log/log.h"

#include <mutex>

namespace engine {
namespace {
struct SaveState {
    std::mutex mutex;
    SaveHealth health = SaveHealth::Kept;
    std::string reason;
    uint64_t failed = 0;
    uint64_t problems = 0;
};
SaveState& saveState() { return Services::Get<SaveState>(); }
}  // namespace

void SaveStatus::Failed(const std::string& why) {
    SaveState& s = saveState();
    std::lock_guard lock(s.mutex);
    if (s.health == SaveHealth::NotKept) return;  // said already, and nothing is attempted
    // Three failures in a row leave failed at 3 but problems at 1, since only the step from Kept
    // to Failing gets past the next check.
    ++s.failed;
    if (s.health == SaveHealth::Failing) {
        s.reason = why;
        return;
    }
    s.health = SaveHealth::Failing;
    s.reason = why;
    ++s.problems;
    Log::Errorf("Saving failed: {}. Progress stays in memory and is saved as soon as the disk allows; "
                "further failures are counted, not logged",
                why);
}

void SaveStatus::Succeeded() {
    SaveState& s = saveState();
    std::lock_guard lock(s.mutex);
    if (s.health != SaveHealth::Failing) return;
    // Logged before the fields are cleared, as it prints both. problems is left alone, so the next
    // run of failures counts as a new one.
    Log::Infof("Saving works again; {} saves had failed (the last: {})", s.failed, s.reason);
    s.health = SaveHealth::Kept;
    s.reason.clear();
    s.failed = 0;
}

void SaveStatus::NotKept(const std::string& why) {
    SaveState& s = saveState();
    std::lock_guard lock(s.mutex);
    if (s.health == SaveHealth::NotKept) return;
    s.health = SaveHealth::NotKept;
    s.reason = why;
    // Coming from Failing, this counts as a second problem, while failed keeps its value.
    ++s.problems;
    Log::Errorf("Progress will not be kept this run: {}", why);
}

SaveHealth SaveStatus::health() {
    std::lock_guard lock(saveState().mutex);
    return saveState().health;
}

std::string SaveStatus::reason() {
    std::lock_guard lock(saveState().mutex);
    return saveState().reason;
}

uint64_t SaveStatus::failedSaves() {
    std::lock_guard lock(saveState().mutex);
    return saveState().failed;
}

uint64_t SaveStatus::problems() {
    std::lock_guard lock(saveState().mutex);
    return saveState().problems;
}

void SaveStatus::Summarize() {
    SaveState& s = saveState();
    std::lock_guard lock(s.mutex);
    if (s.health == SaveHealth::Failing)
        Log::Errorf("Closing while saves fail: {} saves failed since the last one that worked (the last: {})",
                    s.failed, s.reason);
}

void SaveStatus::Reset() {
    SaveState& s = saveState();
    std::lock_guard lock(s.mutex);
    s.health = SaveHealth::Kept;
    s.reason.clear();
    s.failed = 0;
    s.problems = 0;
}

}  // namespace engine
