#pragma once
// "InDoorScene", the cat park: the caught cats on their grid in a room, the player's picking,
// petting and posing, the detail panel, and the way back to the map.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <functional>

namespace game {

// What the park needs of its room and cameras: the camera the player looks through (tagged
// "MainCamera"), the switch of its own navigation while a cat is picked, and the free-flying
// camera, switched off until the free look starts it.
struct ParkRoomAndCamera {
    engine::Transform* camera = nullptr;
    std::function<void(bool)> cameraCanMove;
    engine::GameObject* freeCamera = nullptr;
};

// The room made in code, the park camera at its home view with its sliding navigation, and the
// free camera.
ParkRoomAndCamera BuildParkRoomAndCamera();

void RegisterInDoorScene();

}  // namespace game
