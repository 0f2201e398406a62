/*
 * Shows one figure and hides the other on waking, which needs GameDataManager to exist already.
 */
#include "game/map/profile_figure.h"

#include "game/core/game_data_manager.h"

namespace game {

void ProfileFigure::Awake() {
    const bool isBoy = GameDataManager::Instance()->getUser().User_gender.get() == 0;
    if (boy) boy->SetActive(isBoy);
    if (girl) girl->SetActive(!isBoy);
}

}  // namespace game
