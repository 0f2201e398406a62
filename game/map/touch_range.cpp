// Stand-in until the reach component lands: the reach flag only.
#include "game/map/touch_range.h"

#include "engine/physics/collider.h"
#include "engine/script/field_writer.h"

namespace game {

// The tag test keeps other bodies that cross the trigger from changing the flag.
void TouchRange::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag("Player")) clickAble = true;
}

void TouchRange::OnTriggerExit(engine::Collider* other) {
    if (other && other->CompareTag("Player")) clickAble = false;
}

void TouchRange::playMarkerAnimation() {}
void TouchRange::stopMarkerAnimation() {}
void TouchRange::pauseMarkerAnimation() {}
void TouchRange::playPokemonAnimation() {}

void TouchRange::DumpFields(engine::FieldWriter& w) const {
    w.Field("clickAble", clickAble);
    w.Field("markerType", MarkerTypeName(markerType));
}

// Copies the reach flag, the type and the animal, which both components then share. References to
// parts, timer and animator stay as they are, since they belong to each object's own hierarchy. A
// component of another type changes nothing.
void TouchRange::CopyStateFrom(const engine::Component& other) {
    if (auto* o = dynamic_cast<const TouchRange*>(&other)) {
        clickAble = o->clickAble;
        markerType = o->markerType;
        pokemonInfo = o->pokemonInfo;
    }
}

}  // namespace game
