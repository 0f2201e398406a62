#pragma once
// A ball or candy released by a supply point: sounds when it appears, and when the player taps it
// the item is granted, leaves the run's supply list and goes in a puff.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/shared_types.h"

#include <memory>
#include <string>

namespace game {

class SupplyDestroy : public engine::Component {
public:
    std::string DestroyParticle;  // effect template, "" for none
    SupplyType supplyType = SupplyType::BALL;
    std::shared_ptr<engine::AudioClip> spawnFX, despawnFX;
    engine::Ref<engine::GameObject> particle;

    void OnEnable() override;
    void DestoryPrefab();
    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool collected_ = false;
};

}  // namespace game
