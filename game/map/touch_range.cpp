/*
 * Turns trigger contacts from the collider tagged Player into the clickAble flag and into what the
 * marker shows. Entering runs the branch for the marker's type; leaving undoes it for supply
 * points. The marker animation methods all drive one animator integer, whose value picks a state
 * in the supply point's controller. Parts that are not set are skipped.
 */
#include "game/map/touch_range.h"

#include "engine/core/fields.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "game/ambience/sound_manager.h"
#include "game/map/marker_timer.h"
#include "game/map/rotate_marker.h"

namespace game {
namespace {
constexpr const char* kBuildingParameter = "supplyBuildingTag";

void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}
}  // namespace

void TouchRange::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    clickAble = true;
    if (markerType == MarkerType::POKEMON) {
        if (markerPart1) markerPart1->gameObject()->SetActive(true);
        playPokemonAnimation();
    } else if (markerType == MarkerType::MARKER) {
        playMarkerAnimation();
    }
}

void TouchRange::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    clickAble = false;
    // An animal stays raised once it has been reached.
    if (markerType == MarkerType::MARKER) stopMarkerAnimation();
}

void TouchRange::playMarkerAnimation() {
    setActive(markerParticel, true);
    if (animator) animator->SetInteger(kBuildingParameter, 1);
}

void TouchRange::stopMarkerAnimation() {
    if (animator) animator->SetInteger(kBuildingParameter, 0);
    setActive(markerParticel, false);
}

// Value 2 selects the controller's Opened state, which plays once and widens the ring from 1.2 to
// 1.6. The particles stay as they were.
void TouchRange::pauseMarkerAnimation() {
    if (animator) animator->SetInteger(kBuildingParameter, 2);
}

void TouchRange::playPokemonAnimation() {
    if (markerPart2) markerPart2->gameObject()->SetActive(false);
    if (dogbarking && SoundManager::instance) SoundManager::instance->playUIEfx(dogbarking, false);
    // The height is a fixed local target, not a step, so reaching the animal again does not lift
    // it further. OutBack overshoots 0.2 a little before settling.
    if (markerPart1) engine::Tween::LocalMoveY(markerPart1.get(), 0.2f, 1).SetEase(engine::Ease::OutBack);
}

// A copy keeps its values; its part references are set by whoever builds it.
void TouchRange::VisitFields(engine::FieldVisitor& v) const {
    v.Field("clickAble", clickAble);
    v.Field("markerType", markerType, MarkerTypeName);
    v.Keep(pokemonInfo);
    v.Keep(dogbarking);
}

}  // namespace game
