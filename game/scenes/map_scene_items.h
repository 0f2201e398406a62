#pragma once
// The map display's items: the item panel with its counts, the use-candy panel, the boots'
// button with its timer and the lure's lines.
#include "engine/core/transform.h"

namespace game {
class DeviceLocationSource;
class UIMapController;

// Builds them under the display's `root` (the boots' button on `mainPanel`) and returns the item
// panel; the location source, the avatar and the orbit camera are linked when the scene wakes.
engine::Transform* BuildMapItems(engine::Transform* root, engine::Transform* mainPanel, UIMapController* hud,
                                 DeviceLocationSource* location);
}  // namespace game
