/*
 * Collects boot hooks in one list that is never cleared, so each RunAll repeats them.
 */
#include "engine/host/boot_hooks.h"

#include <vector>

namespace engine {
namespace {
// Built on first use, so Add also works during static initialisation.
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> h;
    return h;
}
}  // namespace

void BootHooks::Add(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

void BootHooks::RunAll() {
    for (auto& hook : hooks()) hook();
}

}  // namespace engine
