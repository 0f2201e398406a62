/*
 * Answers permission queries from a fixed script answer if one is set, otherwise from platform
 * flags and the player's stored choice. A request only queues a name; `Answer` takes it off the
 * queue and stores the choice that later queries read. The state is shared by the whole process
 * and has no lock, so calls must not overlap between threads.
 */
#include "engine/app/permissions.h"

#include "engine/log/log.h"
#include "engine/storage/storage.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {
bool locationSource = false;
bool cameraDevice = false;
std::optional<bool> fixedAnswer;
std::vector<std::string> pending;

std::string prefKey(const std::string& name) { return "permission:" + name; }
bool known(const std::string& name) { return name == Permission::FineLocation || name == Permission::Camera; }
// Stored values are 1 for yes and 2 for no; a missing key reads as 0, so unanswered counts as not
// agreed.
bool agreed(const std::string& name) { return PlayerPrefs::GetInt(prefKey(name), 0) == 1; }
// Tests for the key, not its value, so a stored refusal also stops the question from being queued
// again.
bool asked(const std::string& name) { return PlayerPrefs::HasKey(prefKey(name)); }
}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& name) {
    if (!known(name)) return false;
    // Comes after the name check, so a fixed "granted" still refuses unknown names.
    if (fixedAnswer) return *fixedAnswer;
    if (name == FineLocation) return locationSource || agreed(name);
    return cameraDevice && agreed(name);
}

void Permission::RequestUserPermission(const std::string& name) {
    if (!known(name)) {
        Log::Warningf("Permission request for an unknown permission ignored: {}", name);
        return;
    }
    if (fixedAnswer || HasUserAuthorizedPermission(name) || asked(name)) return;
    if (std::find(pending.begin(), pending.end(), name) == pending.end()) pending.push_back(name);
}

std::vector<std::string> Permission::PendingRequests() { return pending; }

void Permission::Answer(const std::string& name, bool yes) {
    std::erase(pending, name);
    if (!known(name)) return;
    PlayerPrefs::SetInt(prefKey(name), yes ? 1 : 2);
    Log::Infof("Permission {}: {}", name, yes ? "granted" : "denied");
}

void Permission::SetLocationSourceConfigured(bool configured) { locationSource = configured; }
void Permission::SetCameraAvailable(bool available) { cameraDevice = available; }
void Permission::UseFixedAnswers(bool granted) {
    fixedAnswer = granted;
    pending.clear();
}
void Permission::UsePlayerAnswers() { fixedAnswer.reset(); }
void Permission::Reset() {
    // Stored answers survive this; only the in-memory state is cleared.
    locationSource = cameraDevice = false;
    fixedAnswer.reset();
    pending.clear();
}

}  // namespace engine
