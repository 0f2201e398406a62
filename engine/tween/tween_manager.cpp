/*
 * Stores tween cores in reusable slots, advances them in creation order and frees them after they
 * are killed. Killing has two phases: the core is marked and its slot's generation raised at once,
 * so handles read empty, while the memory is released later in compact. stepping_ counts the loops
 * and completion calls in progress, and compaction waits until it is 0, so a callback can add or
 * kill tweens without a core vanishing under a running call.
 */
#include "engine/tween/tween_manager.h"

#include "engine/core/services.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

TweenManager& TweenManager::Get() { return Services::Get<TweenManager>(); }

void TweenManager::SetInstalled(bool installed) {
    installed_ = installed;
    // Re-arms the error in Add, which is otherwise logged once and then stays quiet.
    warnedNotInstalled_ = false;
}

// A reused slot keeps the generation that kill raised. If slot 3 is killed at generation 1, its
// next tween gets {3, 2}, and the old {3, 1} finds nothing.
TweenManager::Id TweenManager::Add(std::unique_ptr<TweenCore> core) {
    if (!installed_ && !warnedNotInstalled_) {
        warnedNotInstalled_ = true;
        Log::Error("A tween was created but the tween stage is not installed (call engine::InstallTweens() "
                   "before Runtime::Boot); tweens will not advance");
    }
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].core = std::move(core);
    order_.push_back(slot);
    return {slot, slots_[slot].generation};
}

TweenCore* TweenManager::Find(Id id) const {
    if (id.generation == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.generation == id.generation ? s.core.get() : nullptr;
}

void TweenManager::kill(uint32_t slot, bool complete) {
    TweenCore* core = slots_[slot].core.get();
    if (!core || core->killed()) return;
    // An already complete tween skips Finish, so its completion callback doesn't run again. `core`
    // points to the heap object, so it survives slots_ growing in the callback; a Slot reference
    // would not.
    if (complete && core->targetAlive() && !core->complete()) {
        // The completion callback may start or kill tweens: keep this one alive meanwhile.
        ++stepping_;
        core->Finish();
        --stepping_;
        if (core->killed()) return;
    }
    core->MarkKilled();
    ++slots_[slot].generation;
    hasKilled_ = true;
    if (stepping_ == 0) compact();
}

void TweenManager::Kill(Id id, bool complete) {
    if (Find(id)) kill(id.slot, complete);
}

void TweenManager::Complete(Id id) {
    TweenCore* core = Find(id);
    if (!core || !core->targetAlive()) return;
    ++stepping_;
    core->Finish();
    --stepping_;
    // Finish has run, so this kill must not complete again. With autoKill off the tween stays and
    // its handle keeps working.
    if (!core->killed() && core->autoKill) kill(id.slot, false);
}

int TweenManager::killWhere(const std::function<bool(const TweenCore&)>& match, bool complete) {
    int killed = 0;
    ++stepping_;
    // Tweens started by completion callbacks land beyond n: with three at entry, a fourth is left
    // alone. Killed ones stay in order_ while stepping_ is raised, so the indexes hold.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t slot = order_[i];
        TweenCore* core = slots_[slot].core.get();
        if (core && !core->killed() && match(*core)) {
            kill(slot, complete);
            ++killed;
        }
    }
    --stepping_;
    if (stepping_ == 0) compact();
    return killed;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    return killWhere([target](const TweenCore& core) { return core.isTarget(target); }, complete);
}

int TweenManager::KillAll(bool complete) {
    return killWhere([](const TweenCore&) { return true; }, complete);
}

int TweenManager::CountTweensOf(const Object* target) const {
    int count = 0;
    for (uint32_t slot : order_) {
        const TweenCore* core = slots_[slot].core.get();
        if (core && !core->killed() && core->isTarget(target)) ++count;
    }
    return count;
}

// Paused tweens count, and so do finished ones kept by SetAutoKill(false).
int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t slot : order_)
        if (!slots_[slot].core->killed()) ++count;
    return count;
}

void TweenManager::Step(double dt, double unscaledDt) {
    ++stepping_;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        // Indexed afresh each round, since a callback that adds a tween may reallocate order_.
        const uint32_t slot = order_[i];
        TweenCore* core = slots_[slot].core.get();
        if (core->killed()) continue;
        // A tween whose target was destroyed ends silently.
        if (!core->targetAlive()) {
            kill(slot, false);
            continue;
        }
        core->Advance(core->unscaled ? unscaledDt : dt);
        if (!core->killed() && core->complete() && core->autoKill) kill(slot, false);
    }
    --stepping_;
    if (stepping_ == 0) compact();
}

void TweenManager::compact() {
    if (!hasKilled_) return;
    hasKilled_ = false;
    // Cores are released after the order is rebuilt: their callbacks' captures may own tweens too.
    std::vector<std::unique_ptr<TweenCore>> dead;
    // A freed slot leaves order_ in the same pass, so listed slots hold a core; Step and
    // ActiveCount rely on that and don't test for null.
    std::erase_if(order_, [&](uint32_t slot) {
        if (!slots_[slot].core->killed()) return false;
        dead.push_back(std::move(slots_[slot].core));
        free_.push_back(slot);
        return true;
    });
}

// When called during a step, the rest of that step skips the marked tweens, and its closing
// compact frees them.
void TweenManager::Clear() {
    for (uint32_t slot : order_) {
        slots_[slot].core->MarkKilled();
        ++slots_[slot].generation;
    }
    hasKilled_ = !order_.empty();
    if (stepping_ == 0) compact();
}

}  // namespace engine
