#pragma once
#include "engine/core/game_object.h"

namespace game {
class DeviceLocationSource;
// The map scene's location side: the device location source, the avatar (MoveAvatarSimple) following it,
// the orbit camera on `mainCamera`, the no-positioning panel and the on-screen stick.
DeviceLocationSource* BuildMapLocation(engine::GameObject* mainCamera);
}  // namespace game
