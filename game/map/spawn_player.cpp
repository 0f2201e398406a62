/*
 * Places one avatar figure on Awake, chosen by the profile's gender, and hands its transform to
 * the orbit camera to follow. GameDataManager must already exist by then.
 */
#include "game/map/spawn_player.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "game/core/game_data_manager.h"

namespace game {

void SpawnPlayer::Awake() {
    isBoy = GameDataManager::Instance()->getUser().User_gender.get() == 0;
    engine::GameObject* figure = engine::Instantiate(engine::Resources::Load(isBoy ? BoyPrefab : GirlPrefab));
    // With no figure, `target` stays null and the camera's `follow` is untouched.
    if (!figure) return;
    target = figure->transform();
    if (gesture) gesture->follow = target;
}

void SpawnPlayer::VisitFields(engine::FieldVisitor& v) const {
    v.Field("isBoy", isBoy);
    v.Show("target", target ? target->gameObject()->name : std::string("none"));
}

}  // namespace game
