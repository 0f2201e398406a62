#pragma once
// The animal's detail panel, built inactive under the map display's UI root: the numbers, the
// energy bar, the feed, power-up, release, take-along, close and back buttons with their two
// confirmations, and a picture of the animal's model drawn by a camera of its own small stage.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"

namespace game {

struct PokemonInfoStage {
    // Far below the street map and the encounter's stage, so that no other camera sees it.
    static constexpr engine::Vector3 kOrigin{0, -3000, 0};
    // The model stands this far ahead of the stage's camera, which looks back along the stage's
    // z axis: a model placed without rotation faces +z, so the picture shows its face.
    static constexpr float kModelDistance = 1.4f;
    static constexpr float kCameraHeight = 0.35f;
    // The point looked at: about the middle of a life-size cat.
    static constexpr float kLookHeight = 0.2f;
    static constexpr int kPicturePixels = 384;
    // A pinch raises the camera to look down at the animal, or lowers it to the ground; the
    // heights are above the stage's floor, and the change per pixel of pinch is in metres.
    static constexpr float kLowestCamera = 0.1f;
    static constexpr float kHighestCamera = 1.3f;
    static constexpr float kZoomPerPixel = 0.004f;
};

engine::GameObject* BuildPokemonInfoPanel(engine::Transform* uiRoot);

}  // namespace game
