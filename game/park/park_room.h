#pragma once
// The cat park's room, made in code: a warm living room with a planked floor, papered walls, a
// window, a sofa, a cat tree, shelves, a rug, toys and warm lights. Scene units are metres,
// the floor is at y = 0 and the home view looks towards +z at the back wall, so the cats
// (which face yaw 180 when picked) face the player.
#include "engine/math/types.h"

namespace engine {
class GameObject;
}

namespace game {

class CameraInDoorController;

// Where the cat spawner stands: its grid of 6 × 4 places 0.2 apart runs from here towards +x
// (columns) and +z (rows), so it covers x −0.5 … 0.5 and z −0.3 … 0.3, in the middle of the rug.
inline const engine::Vector3 kParkCatGridOrigin{-0.5f, 0, -0.3f};
// The wander area that fits the rug and stays clear of the furniture: a MoveArea object here,
// its local scale the area's size (x width, z depth).
inline const engine::Vector3 kParkMoveAreaCentre{0, 0, 0.1f};
inline const engine::Vector3 kParkMoveAreaSize{1.8f, 1, 1.4f};
// Everything in the room stays inside these walls.
inline constexpr float kParkRoomHalfWidth = 4.5f, kParkRoomBack = 2.6f, kParkRoomFront = -5.0f,
                       kParkRoomHeight = 2.8f;

// The home view for a screen of this aspect (width / height): the grid and the wander area
// fill the width of a phone held upright and the height of a wide window.
struct ParkCameraHome {
    engine::Vector3 position;
    engine::Vector3 euler;  // degrees
    float fieldOfView;      // vertical, degrees
};
ParkCameraHome ParkCameraHomeFor(float aspect);

// Builds the room into the current scene under one root object "ParkRoom" (the floor carries
// the collider the cats stand on; nothing else in the room has one, so taps reach the cats)
// and sets the scene's warm ambient light. Returns the root.
engine::GameObject* BuildParkRoom();

// Turns `camera` (an object of the current scene) into the park's camera at its home view for
// `aspect`: a Camera tagged "MainCamera" and a CameraInDoorController that slides it across the
// room (x and y, z locked) within limits that keep it inside the walls.
CameraInDoorController* SetUpParkCamera(engine::GameObject& camera, float aspect);

// "ParkRoom": the room with the park camera; "ParkRoomFly": the room with the free camera
// (CameraControl) in a corner. For looking at the room until the park scene uses it.
void RegisterParkRoomScenes();

}  // namespace game
