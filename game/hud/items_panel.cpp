/*
 * Writes five stock counts from the player's profile into their labels whenever the component is
 * enabled. It does not watch for later changes, and without a data manager the labels keep their
 * earlier text.
 */
#include "game/hud/items_panel.h"

#include "game/core/game_data_manager.h"
#include "game/core/widget_refs.h"

#include <fmt/format.h>

namespace game {

void UIItemPanelController::OnEnable() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    const GDEUserData& u = data->getUser();
    SetLabelText(CloseCandy, fmt::to_string(u.User_close_candy.get()));
    SetLabelText(CatchBall, fmt::to_string(u.User_pokemonball.get()));
    SetLabelText(Bait, fmt::to_string(u.BaitCount.get()));
    SetLabelText(Lure, fmt::to_string(u.LureCount.get()));
    SetLabelText(Boots, fmt::to_string(u.BootsCount.get()));
}

}  // namespace game
