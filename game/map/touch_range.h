#pragma once
// Reach of a supply point or an animal on the map: the flag is set while the avatar's collider
// (tagged "Player") overlaps this object's trigger volume, and the marker's parts and animation
// show it. On an animal it also carries the generated animal a tap opens.
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/core/pokemon_info.h"
#include "game/core/shared_types.h"

#include <memory>

namespace game {

class MarkerTimer;
class RotateMarker;

class TouchRange : public engine::Component {
public:
    bool clickAble = false;
    MarkerType markerType = MarkerType::MARKER;
    engine::Ref<engine::GameObject> markerParticel;
    engine::Ref<engine::Transform> markerPart1, markerPart2;
    std::shared_ptr<PokemonInfo> pokemonInfo;  // animals only
    engine::Ref<MarkerTimer> markerTimer;
    engine::Ref<engine::Animator> animator;  // integer parameter "supplyBuildingTag"
    engine::Ref<RotateMarker> rotateMarker;
    engine::Ref<engine::GameObject> closeButton;  // tagged "supplyclose"
    std::shared_ptr<engine::AudioClip> dogbarking;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void playMarkerAnimation();
    void stopMarkerAnimation();
    void pauseMarkerAnimation();
    void playPokemonAnimation();
    void VisitFields(engine::FieldVisitor& v) const override;
};

}  // namespace game
