#pragma once
// The catch encounter's 3D stage, built inactive for the map HUD to show and hide: its own
// camera with the camera picture behind the animal, the catch ring (where the animal is
// placed) and the two throwers: the ball in the player's hand and the bone (hidden until chosen). The tuning below is what a brisk flick up the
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
    // The bone: a quarter of the model's size in the hand (it rests just in front of the
    // camera), turned across the view and tipped to show its top; its trigger sphere is what
    // a touch takes and what meets the ground and the ring. Its mass and drag carry a swipe
    // up half the screen onto the ring (tests/game/catch/bone_flick_test.cpp).
    static constexpr float kBoneLookScale = 0.25f;
    static constexpr engine::Vector3 kBoneLookEuler{25, 90, 0};
    static constexpr float kBoneRadius = 0.05f;
    static constexpr float kBoneMass = 1.25f;
    static constexpr float kBoneDrag = 0.1f;
    // The close-up clone, larger since it stands farther from the camera.
    static constexpr float kBoneCloneScale = 0.6f;
    // The ring grows and shrinks between these scales while the bone rests.
    static constexpr float kRingPulseMin = 0.4f, kRingPulseMax = 1.0f, kRingPulseSeconds = 2.4f;
};

engine::GameObject* BuildCatchSceneRoot(engine::Transform* parent = nullptr);

}  // namespace game
