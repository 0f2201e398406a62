/*
 * Runs the real map scene on posted locations and checks that its objects are joined up and react:
 * the avatar, the location source, the cameras, the map input and the companion. A posted fix goes
 * through the location service to the scene's location source, which moves the avatar, so the
 * tests wait some frames after each one. Expected places come from the source's own conversion
 * between degrees and scene units, not from fixed coordinates. The profile and the companion are
 * read as the scene loads, so a test that changes them loads the map again.
 */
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

#include <cmath>

namespace {
using game::DeviceLocationSource;

struct MapScene {
    testing_support::GameDataFixture data;
    // The order matters: the kits and the game are registered and the save is started afresh
    // before the scene, which relies on them, is loaded.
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
        // The frames have to outlast the walk: at 60 a second, 40 frames last 0.67 s. A longer
        // walk needs more of them, or the position checks catch the avatar on its way.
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
        // Also false when the source or its panel is missing, so a test expecting no notice learns
        // nothing about whether the panel exists.
        auto* source = engine::FindObjectOfType<DeviceLocationSource>();
        engine::GameObject* p = source ? source->Panel_NoGps.get() : nullptr;
        return p && p->activeSelf();
    }
};

// How the map scene is put together: one named rule a row.
TEST(MapSceneLocation, AvatarCameraAndMapInputAreWiredTogether) {
    MapScene m;
    ASSERT_NE(m.source(), nullptr);
    engine::GameObject* player = m.player();
    ASSERT_NE(player, nullptr);
    auto* move = player->GetComponent<game::MoveAvatarSimple>();
    ASSERT_NE(move, nullptr);
    // These asserts guard the table below. All its rows are worked out when the array is built, so
    // a null pointer there would crash the test before any rule could be reported by name.
    ASSERT_TRUE(move->boyCharacter && move->girlCharacter && move->avatarFigure);
    engine::GameObject* figure = move->avatarFigure.get();
    auto* capsule = figure->GetComponent<engine::CapsuleCollider>();
    auto* body = player->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(capsule && body && move->playerAnimator && move->playerController);
    game::PlayerController* input = move->playerController.get();
    ASSERT_TRUE(input->animalSpawner && input->SupplyCam && input->clickParticle);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* orbit = cam->GetComponent<mapkit::OrbitCamera>();
    ASSERT_NE(orbit, nullptr);

    struct Rule {
        const char* what;
        bool holds;
    };
    const Rule rules[] = {
        {"the location source moves this avatar", m.source()->avatar.get() == player},
        {"the avatar follows the location source", move->locationManager.get() == m.source()},
        {"the avatar knows all 21 animal templates",
         move->AnimalPrefabs.size() == 21u && engine::Prefabs::Has(move->AnimalPrefabs.back())},
        {"the profile's boy shows, the girl waits hidden",
         move->isBoy && figure == move->boyCharacter.get() && move->boyCharacter->activeSelf() &&
             !move->girlCharacter->activeSelf()},
        {"the figure is tagged Player", figure->tag() == "Player"},
        {"the figure's capsule is 1.5 by 4 and registered",
         capsule->radius == 1.5f && capsule->height == 4.f && capsule->registered()},
        {"the capsule rides the avatar's kinematic body", body->isKinematic && capsule->attachedRigidbody() == body},
        {"the animator starts on aniKind 1", move->playerAnimator->GetInteger("aniKind") == 1},
        {"the figure has a mesh", figure->GetComponentInChildren<engine::MeshRenderer>() != nullptr},
        {"the figure is drawn at map scale", std::abs(move->playerAnimator->transform()->localScale.x - 8) < 1e-6f},
        {"the spawner sits under the figure", input->animalSpawner->parent() == figure->transform()},
        {"no companion is chosen", move->animalGo.get() == nullptr},
        {"the spawner places its animals under the map", move->map.get() != nullptr},
        {"the main camera is the scene's", cam->gameObject()->name == "Main Camera"},
        {"the main camera orbits the avatar", orbit->follow.get() == player->transform()},
        {"the map input drives the main camera", input->MainCam.get() == cam->gameObject()},
        {"the close-up camera waits off", !input->SupplyCam->activeSelf() &&
                                              input->SupplyCam->GetComponent<engine::Camera>() != nullptr},
        {"the close-up camera's controller is the map input's",
         input->cameraController.get() == input->SupplyCam->GetComponent<game::SupplyCameraController>()},
        {"the ground-tap marker waits", !input->clickParticle->isPlaying()},
    };
    // An expectation and not an assert, so one run names every rule that is broken.
    for (const Rule& r : rules) EXPECT_TRUE(r.holds) << r.what;
}

// No location services in a test run: the notice and the demo location, until put away.
TEST(MapSceneLocation, WithoutALocationTheNoticeShowsVaduzUntilPutAway) {
    MapScene m;
    ASSERT_NE(m.source(), nullptr);
    EXPECT_TRUE(MapScene::panelShown());
    // The widget is looked up by its full path, built from the panel's own, so the panel can move
    // in the hierarchy without breaking this test.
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
    // Asked after the fix, so the expected spot uses the origin the source has settled on by then.
    const auto at = m.source()->ToScene({47.1415, 9.5215});
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - at), 0, 1e-3);
    // About 22 m north and 30 m west of the first fix, far more than the tolerance, so an avatar
    // that stayed behind would be noticed.
    m.fix(47.1417, 9.5211);
    const auto next = m.source()->ToScene({47.1417, 9.5211});
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - next), 0, 1e-3);
    // Read before leaving the map. Were the avatar to walk in from the origin after the reload,
    // that way would be added and the comparison below would fail.
    const float walked = m.data.gdm().moveDistance;
    // Leaving the map destroys the avatar and its source, so the player's place has to come from
    // something that outlives the scene.
    m.load("InDoorScene");
    m.load("MapScene");
    // Back on the map the avatar stands where the player is, without a walk from the origin.
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - next), 0, 1e-3);
    EXPECT_EQ(m.data.gdm().moveDistance, walked);
    EXPECT_FALSE(MapScene::panelShown());
}

TEST(MapSceneLocation, AGirlProfileShowsTheGirl) {
    MapScene m;
    // getUser() gives access to the stored profile itself, so the change is still there for the
    // reload, when the avatar picks its figure.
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
    // Counts and not flags, so a volume that reports the same visitor twice shows up as 2.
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
    // The sphere of radius 25 begins 35 units north of the avatar, so nothing is inside it yet.
    volume->transform()->setPosition(at + engine::Vector3{0, 0, 60});
    auto* sphere = volume->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 25;
    auto* seen = volume->AddComponent<Recorder>();
    m.data.scene().step(2);
    EXPECT_EQ(seen->entered, 0);
    // A goal 50 units north is 10 from the sphere's centre, well within its radius. It is turned
    // back into degrees because the avatar is moved by way of a fix, as in play.
    const auto north = m.source()->ToGeo(at + engine::Vector3{0, 0, 50});
    m.fix(north.latitude, north.longitude);
    // The walk crosses the edge over many frames, yet it has to count as a single entry.
    EXPECT_EQ(seen->entered, 1);
    EXPECT_EQ(seen->lastTag, "Player");
    m.fix(47.1415, 9.5215);
    EXPECT_EQ(seen->exited, 1);
}

TEST(MapSceneLocation, AChosenCompanionStandsAtTheFiguresSpotAtMapScale) {
    MapScene m;
    game::GDEpokemonDataData cat(game::GameDataManager::getItemKey(4));
    cat.CatchTime = kits::Text{"1/1/2026"};
    // The companion is found by this id: the user record below names the same one. Both have to be
    // written before the scene loads.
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
    // The spot is a child of the figure, so 12 units along its -z stays behind its back whichever
    // way it turns.
    EXPECT_EQ(move->playerController->animalSpawner->localPosition, (engine::Vector3{0, 0, -12}));
    EXPECT_NEAR(move->animalGo->transform()->localScale.x, game::kMapAnimalScale, 1e-6);
    ASSERT_NE(move->AnimalAnimator.get(), nullptr);
    EXPECT_EQ(move->AnimalAnimator->GetInteger("puppystate"), 0);
}

}  // namespace
