#pragma once
// The catch encounter's screen over its 3D stage: the UICatchController on the inactive object
// "CatchPanel" (tagged "UICatchController") under `root`, wired to the stage's camera picture
// and ring. Counters and the back button run along the top, the switches down the right edge,
// the bait button in the lower left corner and the notices high up, so the middle of the view
// (the animal) and the lower middle (where the ball is flicked from) stay free. The back button
// "CatchPanel/BackButton" is left for the caller to bind, since leaving the encounter belongs to
// the map display. `infoPanel` is the animal's detail panel shown after a capture (may be null);
// it is moved over the catch screen, and the experience panel over it.
namespace engine {
class GameObject;
class Transform;
class Button;
}  // namespace engine

namespace game {
class UICatchController;

struct CatchScreenParts {
    UICatchController* controller = nullptr;
    engine::Button* back = nullptr;
};

CatchScreenParts BuildCatchScreen(engine::Transform* root, engine::GameObject* stage, engine::GameObject* infoPanel);

}  // namespace game
