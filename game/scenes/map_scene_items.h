#pragma once
// The map display's items: the item panel with its counts, the use-candy panel, the boots'
// button with its timer and the lure's lines.
#include "engine/core/transform.h"
#include "engine/math/types.h"

#include <string>

namespace game {
class DeviceLocationSource;
class UIMapController;

// A card of the map display that waits below the screen, switched off, until the display slides
// it up; it carries its title.
engine::Transform* SlidingPanel(engine::Transform* root, const char* name, const std::string& title, engine::Vector2 size);

// Builds them under the display's `root` (the boots' button on `mainPanel`) and returns the item
// panel; the location source, the avatar and the orbit camera are linked when the scene wakes.
engine::Transform* BuildMapItems(engine::Transform* root, engine::Transform* mainPanel, UIMapController* hud,
                                 DeviceLocationSource* location);
}  // namespace game
