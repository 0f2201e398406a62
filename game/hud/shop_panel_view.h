#pragma once
// The shop panel of the map screen: the coins, one button per offer of the data set (its item's
// picture, count and price, and what the player holds), the rewarded video and the close button,
// and the shop's pop-ups (the confirmation, not enough coins, any other refusal) over it.
namespace engine {
class Transform;
}

namespace game {
class UIMapController;
class UIShopPanelController;

// Builds the panel under `root` (resting below the screen, hidden, for the display to slide in)
// and its pop-ups after it; sets the display's `shopPanel` and `coinShopLabel`.
UIShopPanelController* BuildShopPanel(engine::Transform* root, UIMapController* hud);

}  // namespace game
