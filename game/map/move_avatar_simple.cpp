// Stand-in until the avatar's movement lands: only the set-up of the spawn timer.
#include "game/map/move_avatar_simple.h"

#include "engine/script/field_writer.h"

namespace game {

void MoveAvatarSimple::Awake() { InvokeRepeating(&MoveAvatarSimple::InvokeSet, 10, 60); }

void MoveAvatarSimple::Update() {}

void MoveAvatarSimple::OnDestroy() {}

void MoveAvatarSimple::DumpFields(engine::FieldWriter& w) const {
    w.Field("AddAnimalNumber", AddAnimalNumber);
    w.Field("SpawnNumber", SpawnNumber);
    w.Field("rangeid", rangeid);
    w.Field("tempPos", tempPos);
}

}  // namespace game
