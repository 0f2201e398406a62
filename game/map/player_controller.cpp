#include "game/map/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"

namespace game {

void PlayerController::DumpFields(engine::FieldWriter& w) const {
    w.Field("animalSpawner", animalSpawner ? animalSpawner->gameObject()->name : std::string());
}

}  // namespace game
