#pragma once
// "InDoorScene", the cat park: the caught cats on their grid in a room, the player's picking,
// petting and posing, the detail panel, and the way back to the map.
#include "engine/core/transform.h"

#include <functional>

namespace game {

// What the park needs of its room and camera: the camera the player looks through (tagged
// "MainCamera") and the switch of its own navigation while a cat is picked.
struct ParkRoomAndCamera {
    engine::Transform* camera = nullptr;
    std::function<void(bool)> cameraCanMove;
};

// For now a floor with a light and a plain camera looking at the grid from the front; the
// room's furniture and the indoor camera's navigation replace it here, in this one place.
ParkRoomAndCamera BuildParkStandInRoomAndCamera();

void RegisterInDoorScene();

}  // namespace game
