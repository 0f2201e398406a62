#pragma once
// The map input component on the avatar figure: turns taps on the street map into game actions
// (open a supply point, start a catch, open a reward box, mark a ground tap), applies the reach
// rule through the objects whose trigger volume the avatar overlaps, flies the close-up camera
// to an opened supply point and back, collects what the point released, and places the
// stay-behind figure while the magic boots run.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_types.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace game {

class MapHud;
class SupplyCameraController;
class TouchRange;

class PlayerController : public engine::Component {
public:
    static constexpr const char* kTooFar = "Distance is too far. Be Closer of it";
    static constexpr const char* kTryLater = "Try it later.";
    // Seconds of the close-up flights.
    static constexpr float kFlyInSeconds = 1, kFlyBackMoveSeconds = 0.9f, kFlyBackTurnSeconds = 1;

    engine::Ref<engine::GameObject> MainCam;
    engine::Ref<engine::GameObject> SupplyCam;  // carries a Camera and a SupplyCameraController
    engine::Ref<engine::ParticleSystem> clickParticle;
    engine::Ref<engine::Transform> animalSpawner;  // a child of the figure, behind it
    // The display's interface (the map HUD), found on the object tagged "MapUIRoot".
    engine::Ref<MapHud> uiMapController;
    engine::Ref<SupplyCameraController> cameraController;
    std::vector<engine::Ref<engine::Transform>> supplyTrans;  // in reach, in order of entry
    engine::Vector3 mouseTempPos{0, 0, 0};
    engine::Ref<engine::GameObject> ClonePlayer;
    // The figure resources are models at scale 1; the scene draws its figures larger.
    float ClonePlayerScale = 1;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void changeCamera(engine::Transform* part1, engine::Transform* part2, TouchRange* touchRange);
    void onCameraMoveComplete(TouchRange* touchRange);
    void changeCameraBack();
    void openMainCamera();
    void hideSupplys(engine::GameObject* obj);
    void showSupplys();
    void addSupply(engine::GameObject* obj);
    void addallSupply();
    void RewardedEnd();
    engine::Vector3 GetStartPos() const;
    engine::Vector3 GetPlayerPos() const;
    void StartMagicBoots();
    void StopMagicBoots();
    void changeMarkerColor(engine::GameObject* obj);

    // One tap of the primary pointer at `screen` (input pixels): on the map through the main
    // camera, or in the close-up view through SupplyCam. Update hands each press here.
    void tapOnMap(engine::Camera* mainCamera, engine::Vector2 screen);
    void tapInCloseUp(engine::Vector2 screen);

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    MapHud* hud();
    void tapSupplyPoint(engine::GameObject* hit);
    void tapAnimal(engine::GameObject* hit);
    void tapRewardBox(engine::GameObject* hit);
    void tapLand(const engine::RaycastHit& hit);
    void closeSupplyPoint(engine::GameObject* closeButton);
    void tryLater(const std::string& text);

    // The point the close-up view shows, so closing the view can end its spin.
    engine::Ref<TouchRange> opened_;
    // RewardedEnd on the ad manager's interstitial-closed event, while a reward box waits for it.
    engine::Subscription rewardedEnd_;
};

}  // namespace game
