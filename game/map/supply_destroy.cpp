#include "game/map/supply_destroy.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"

#include <algorithm>

namespace game {
namespace {
void play(const std::shared_ptr<engine::AudioClip>& clip) {
    if (clip && SoundManager::instance) SoundManager::instance->playUIEfx(clip, false);
}

// Drops this item and any item already gone from the run's list.
void forget(const engine::GameObject* item) {
    // No new manager for this: an item may go while the game is shutting down.
    auto* gdm = engine::FindObjectOfType<GameDataManager>();
    if (!gdm) return;
    std::erase_if(gdm->supplyList, [&](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == item; });
}
}  // namespace

void SupplyDestroy::OnEnable() { play(spawnFX); }

void SupplyDestroy::DestoryPrefab() {
    // Two taps before the end of the frame must not grant the item twice.
    if (collected_) return;
    collected_ = true;
    engine::Transform* t = transform();
    if (!DestroyParticle.empty())
        particle = engine::Instantiate(DestroyParticle, t->position(), {1, 0, 0, 0}, t->parent());
    play(despawnFX);
    if (auto* gdm = GameDataManager::Instance()) {
        if (supplyType == SupplyType::CANDY) gdm->addCloseCandy(1);
        else gdm->addPokemonBall(1);
    }
    forget(gameObject());
    engine::Destroy(gameObject());
}

// An item destroyed any other way (its marker's tile unloaded, a scene change) must not stay in
// the list as a dead entry that a later tap would reach.
void SupplyDestroy::OnDestroy() { forget(gameObject()); }

void SupplyDestroy::VisitFields(engine::FieldVisitor& v) const {
    v.Field("supplyType", supplyType, [](SupplyType t) { return t == SupplyType::CANDY ? "CANDY" : "BALL"; });
    v.Keep(DestroyParticle);
    v.Keep(spawnFX);
    v.Keep(despawnFX);
}

}  // namespace game
