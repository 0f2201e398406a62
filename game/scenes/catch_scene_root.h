#pragma once
// The catch encounter's 3D stage, built inactive for the map HUD to show and hide: its own
// camera with the camera picture behind the animal, the catch ring (where the animal is
// placed) and the ball in the player's hand. The tuning below is what a brisk flick up the
// screen from the ball needs to land on the ring (tests/game/catch/ball_flick_test.cpp).
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace game {

struct CatchStage {
    // Far below the street map, so that nothing of the map is hit or seen.
    static constexpr engine::Vector3 kOrigin{0, -1000, 0};
    static constexpr float kCameraHeight = 1.2f;
    static constexpr float kCameraFov = 60;
    // Looking a little down, so the animal stands in the middle of the view.
    static constexpr float kCameraPitch = 12;
    // The ball rests low in the view, 0.6 m ahead of the camera.
    static constexpr engine::Vector3 kBallRest{0, 0.85f, 0.6f};
    static constexpr float kBallRadius = 0.06f;
    static constexpr float kBallMass = 0.5f;
    static constexpr float kBallDrag = 0.1f;
    // The ring (and the animal on it) 3 m ahead; its collider is the animal's volume.
    static constexpr float kRingDistance = 3.0f;
    static constexpr engine::Vector3 kRingCollider{1.0f, 0.8f, 2.0f};
    static constexpr float kRingLookDiameter = 1.0f;
    // The life-size cat would be a speck 3 m away: shown larger, about the collider's height.
    static constexpr float kAnimalScale = 1.8f;
    static constexpr float kPictureDistance = 8;
};

engine::GameObject* BuildCatchSceneRoot(engine::Transform* parent = nullptr);

}  // namespace game
