#include "game/scenes/map_scene_location.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/map/device_location_source.h"
#include "game/map/map_animal_templates.h"
#include "game/map/move_avatar_simple.h"
#include "game/map/player_controller.h"
#include "game/map/supply_camera_controller.h"
#include "kits/kits.h"
#include "kits/mapkit/map_config.h"
#include "kits/mapkit/orbit_camera.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

namespace {
using game::DeviceLocationSource;

struct MapScene {
    testing_support::GameDataFixture data;
    MapScene() {
        kits::RegisterKits();
        game::RegisterGame();
        data.Restart(0);
        data.Register();
        load("MapScene");
    }
    void load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        data.scene().step(2);
    }
    // A fix, and time for the avatar's 0.5 s walk there.
    void fix(double lat, double lon) {
        engine::LocationService::Post({lat, lon});
        data.scene().step(40);
    }
    DeviceLocationSource* source() { return data.scene().find<DeviceLocationSource>(); }
    engine::GameObject* player() { return engine::GameObject::FindWithTag("Player"); }
    // An object of the location UI, shown or hidden.
    static engine::GameObject* ui(const std::string& name) {
        auto* root = engine::GameObject::Find("MapLocationUI");
        auto* t = root ? root->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static bool panelShown() {
        auto* source = engine::FindObjectOfType<DeviceLocationSource>();
        engine::GameObject* p = source ? source->Panel_NoGps.get() : nullptr;
        return p && p->activeSelf();
    }
};

TEST(MapSceneLocation, AvatarCameraPanelAndStickAreInPlace) {
    MapScene m;
    ASSERT_NE(m.source(), nullptr);
    auto* player = m.player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(m.source()->avatar.get(), player);
    auto* move = player->GetComponent<game::MoveAvatarSimple>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->locationManager.get(), m.source());
    ASSERT_EQ(move->AnimalPrefabs.size(), 21u);
    EXPECT_TRUE(engine::Prefabs::Has(move->AnimalPrefabs[20]));
    // The profile's boy shows; the girl waits hidden.
    EXPECT_TRUE(move->isBoy);
    ASSERT_TRUE(move->boyCharacter && move->girlCharacter);
    EXPECT_EQ(move->avatarFigure.get(), move->boyCharacter.get());
    EXPECT_TRUE(move->boyCharacter->activeSelf());
    EXPECT_FALSE(move->girlCharacter->activeSelf());
    auto* figure = move->avatarFigure.get();
    EXPECT_EQ(figure->tag(), "Player");
    auto* capsule = figure->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->radius, 1.5f);
    EXPECT_EQ(capsule->height, 4.f);
    EXPECT_TRUE(capsule->registered());
    auto* body = player->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    ASSERT_NE(move->playerAnimator.get(), nullptr);
    EXPECT_EQ(move->playerAnimator->GetInteger("aniKind"), 1);
    EXPECT_NE(figure->GetComponentInChildren<engine::MeshRenderer>(), nullptr);
    EXPECT_NEAR(move->playerAnimator->transform()->localScale.x, 8, 1e-6) << "drawn at map scale";
    ASSERT_NE(move->playerController.get(), nullptr);
    ASSERT_NE(move->playerController->animalSpawner.get(), nullptr);
    EXPECT_EQ(move->playerController->animalSpawner->parent(), figure->transform());
    EXPECT_EQ(move->animalGo.get(), nullptr) << "no companion chosen";
    EXPECT_NE(move->map.get(), nullptr) << "the spawner places its animals under the map";
    // The scene's main camera orbits the avatar.
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->name, "Main Camera");
    auto* orbit = cam->GetComponent<mapkit::OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->follow.get(), player->transform());
    // The map input has the two cameras and the ground-tap marker; the close-up camera waits off.
    game::PlayerController* input = move->playerController.get();
    EXPECT_EQ(input->MainCam.get(), cam->gameObject());
    ASSERT_TRUE(input->SupplyCam);
    EXPECT_FALSE(input->SupplyCam->activeSelf());
    EXPECT_NE(input->SupplyCam->GetComponent<engine::Camera>(), nullptr);
    EXPECT_EQ(input->cameraController.get(), input->SupplyCam->GetComponent<game::SupplyCameraController>());
    ASSERT_TRUE(input->clickParticle);
    EXPECT_FALSE(input->clickParticle->isPlaying());
    // No location services in a test run: the notice and the demo location.
    EXPECT_TRUE(MapScene::panelShown());
    auto* text = engine::UI::FindWidget(m.source()->Panel_NoGps->path() + "/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->DisplayText(), "No location available — showing Vaduz");
    EXPECT_EQ(m.source()->originFix(), mapkit::kDemoLocation);
    // The player may put the notice away; the demo location stays.
    auto* ok = dynamic_cast<engine::Button*>(engine::UI::FindWidget(m.source()->Panel_NoGps->path() + "/OK"));
    ASSERT_NE(ok, nullptr);
    ok->Click();
    EXPECT_FALSE(MapScene::panelShown());
    EXPECT_TRUE(m.source()->IsShowMap);
    auto* stick = MapScene::ui("TouchStick");
    ASSERT_NE(stick, nullptr);
    EXPECT_FALSE(stick->activeSelf()) << "the stick shows only while the boots run";
}

TEST(MapSceneLocation, AvatarGoesWhereTheLocationIsAndStaysThereAcrossAReload) {
    MapScene m;
    m.fix(47.1415, 9.5215);
    EXPECT_FALSE(MapScene::panelShown());
    const auto at = m.source()->ToScene({47.1415, 9.5215});
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - at), 0, 1e-3);
    m.fix(47.1417, 9.5211);
    const auto next = m.source()->ToScene({47.1417, 9.5211});
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - next), 0, 1e-3);
    const float walked = m.data.gdm().moveDistance;
    m.load("InDoorScene");
    m.load("MapScene");
    // Back on the map the avatar stands where the player is, without a walk from the origin.
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - next), 0, 1e-3);
    EXPECT_EQ(m.data.gdm().moveDistance, walked);
    EXPECT_FALSE(MapScene::panelShown());
}

TEST(MapSceneLocation, AGirlProfileShowsTheGirl) {
    MapScene m;
    m.data.gdm().getUser().User_gender = 1;
    m.load("MapScene");
    auto* move = m.player()->GetComponent<game::MoveAvatarSimple>();
    EXPECT_FALSE(move->isBoy);
    EXPECT_EQ(move->avatarFigure.get(), move->girlCharacter.get());
    EXPECT_TRUE(move->girlCharacter->activeSelf());
    EXPECT_FALSE(move->boyCharacter->activeSelf());
    EXPECT_NE(move->playerController.get(), nullptr);
}

// Counts what enters and leaves a trigger volume.
class Recorder : public engine::Component {
public:
    int entered = 0, exited = 0;
    std::string lastTag;
    void OnTriggerEnter(engine::Collider* other) override {
        ++entered;
        lastTag = other->tag();
    }
    void OnTriggerExit(engine::Collider*) override { ++exited; }
};

TEST(MapSceneLocation, TheWalkingFigureEntersAndLeavesAStaticTriggerVolume) {
    MapScene m;
    m.fix(47.1415, 9.5215);
    const engine::Vector3 at = m.player()->transform()->position();
    // A reach volume as supply points and cats have one, 60 units north of the avatar.
    auto* volume = engine::GameObject::Create("Reach");
    volume->transform()->setPosition(at + engine::Vector3{0, 0, 60});
    auto* sphere = volume->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 25;
    auto* seen = volume->AddComponent<Recorder>();
    m.data.scene().step(2);
    EXPECT_EQ(seen->entered, 0);
    const auto north = m.source()->ToGeo(at + engine::Vector3{0, 0, 50});
    m.fix(north.latitude, north.longitude);
    EXPECT_EQ(seen->entered, 1);
    EXPECT_EQ(seen->lastTag, "Player");
    m.fix(47.1415, 9.5215);
    EXPECT_EQ(seen->exited, 1);
}

TEST(MapSceneLocation, AChosenCompanionStandsAtTheFiguresSpotAtMapScale) {
    MapScene m;
    game::GDEpokemonDataData cat(game::GameDataManager::getItemKey(4));
    cat.CatchTime = kits::Text{"1/1/2026"};
    cat.UID = kits::Text{"companion-4"};
    m.data.gdm().getUser().UserTakePokemon = kits::Text{"companion-4"};
    m.load("MapScene");
    auto* move = m.player()->GetComponent<game::MoveAvatarSimple>();
    ASSERT_NE(move->animalGo.get(), nullptr);
    EXPECT_EQ(move->animalGo->name, "MapCompanion/Animals4(Clone)");
    EXPECT_EQ(move->animalGo->transform()->parent(), nullptr) << "not a child of the avatar";
    // At the spot behind the figure, wherever the map placed the avatar; it stays there until
    // the avatar's travel sends it running.
    EXPECT_NEAR(glm::length(move->animalGo->transform()->position() - move->playerController->animalSpawner->position()),
                0, 1e-3);
    EXPECT_EQ(move->playerController->animalSpawner->localPosition, (engine::Vector3{0, 0, -12}));
    EXPECT_NEAR(move->animalGo->transform()->localScale.x, game::kMapAnimalScale, 1e-6);
    ASSERT_NE(move->AnimalAnimator.get(), nullptr);
    EXPECT_EQ(move->AnimalAnimator->GetInteger("puppystate"), 0);
}

}  // namespace
