#pragma once
// Owns every running tween and steps them once per frame (Stage::Tweens). Tweens live in slots;
// a handle names a slot and the slot's generation, so a killed tween's handle reads empty even
// after its slot is reused. Killed tweens are freed only between steps, so a callback may kill
// any tween (its own included) or start new ones while the step runs.
#include "engine/tween/tween_core.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TweenManager {
public:
    static TweenManager& Get();

    struct Id {
        uint32_t slot = 0;
        uint32_t generation = 0;  // 0: no tween
    };
    Id Add(std::unique_ptr<TweenCore> core);
    // The live tween of `id`, or null once it was killed.
    TweenCore* Find(Id id) const;
    // `complete`: jump to the end and run the completion callback first (if the target lives).
    void Kill(Id id, bool complete);
    // Finishes a tween now; auto-killed tweens go away as if they had ended by themselves.
    void Complete(Id id);
    int KillTweensOf(const Object* target, bool complete);
    int KillAll(bool complete);
    int CountTweensOf(const Object* target) const;
    int ActiveCount() const;

    // One frame: scaled tweens advance by `dt`, unscaled ones by `unscaledDt`. Tweens added
    // during the step wait for the next one.
    void Step(double dt, double unscaledDt);
    // Drops every tween without callbacks (engine reset).
    void Clear();

    // Whether the current engine runs the tween stage (see InstallTweens).
    void SetInstalled(bool installed);

private:
    // Kills every live tween `match` accepts; safe from inside tween callbacks.
    int killWhere(const std::function<bool(const TweenCore&)>& match, bool complete);
    struct Slot {
        std::unique_ptr<TweenCore> core;
        uint32_t generation = 1;
    };
    void kill(uint32_t slot, bool complete);
    void compact();

    std::vector<Slot> slots_;
    std::vector<uint32_t> order_;  // occupied slots in the order their tweens were added
    std::vector<uint32_t> free_;
    int stepping_ = 0;
    bool hasKilled_ = false;
    bool installed_ = false;
    bool warnedNotInstalled_ = false;
};

}  // namespace engine
