#pragma once
// The game's process-wide values (the layout measured at start-up, the state the scenes share,
// the singletons' quit flag) start afresh on every Runtime::Boot, as in a new run of the game,
// so restarts in one process (tests) need not reset them by hand. Idempotent.
namespace game {
void InstallStaticResets();
}
