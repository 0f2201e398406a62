#pragma once
// Builders of the props and effects registered under "Props/...": supply-point marker, balls,
// bone, candy, reward box, catch ring, park furniture and the particle effects.
namespace engine {
class GameObject;
}

namespace game::content {

void BuildSupplyPoint(engine::GameObject& root);
// The ball model's radius in metres.
inline constexpr float kBallModelRadius = 0.09f;
void BuildBall(engine::GameObject& root);
void BuildYarnBall(engine::GameObject& root);
void BuildBone(engine::GameObject& root);
void BuildCandy(engine::GameObject& root);
void BuildRewardBox(engine::GameObject& root);
void BuildCatchRing(engine::GameObject& root);
void BuildBench(engine::GameObject& root);
void BuildTree(engine::GameObject& root);
void BuildLamp(engine::GameObject& root);
void BuildFence(engine::GameObject& root);
void BuildCatTower(engine::GameObject& root);
void BuildFoodBowl(engine::GameObject& root);

// Particle effects: the spawn sparkle of an appearing avatar or cat, the capture burst, the
// puff of a picked-up supply item and the tap marker on the ground (plays when asked).
void BuildSpawnEffect(engine::GameObject& root);
void BuildCaptureEffect(engine::GameObject& root);
void BuildSupplyReleaseEffect(engine::GameObject& root);
void BuildClickMarker(engine::GameObject& root);

}  // namespace game::content
