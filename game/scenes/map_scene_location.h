#pragma once
#include "engine/core/game_object.h"

namespace game {
class DeviceLocationSource;
// The map scene's location side: the device location source, the avatar (MoveAvatarSimple) following it,
// the orbit camera on `mainCamera`, the no-positioning panel and the on-screen stick.
// `mainCamera` also becomes the map input's MainCam, beside a close-up camera "SupplyCam".
DeviceLocationSource* BuildMapLocation(engine::GameObject* mainCamera);
// A collider for the ground plane "Land" (tagged "Land"), so that ground taps reach the map input.
void AddLandCollider(engine::GameObject* land);
}  // namespace game
