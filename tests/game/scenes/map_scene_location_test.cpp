#include "game/scenes/map_scene_location.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/game.h"
#include "game/map/device_location_source.h"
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
        load("MapScene");
    }
    void load(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        data.scene().step(2);
    }
    void fix(double lat, double lon) {
        engine::LocationService::Post({lat, lon});
        data.scene().step(10);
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
        auto* p = ui("Panel_NoGps");
        return p && p->activeSelf();
    }
};

TEST(MapSceneLocation, AvatarCameraPanelAndStickAreInPlace) {
    MapScene m;
    ASSERT_NE(m.source(), nullptr);
    auto* player = m.player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(m.source()->avatar.get(), player);
    auto* capsule = player->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->radius, 1.5f);
    EXPECT_EQ(capsule->height, 4.f);
    EXPECT_NE(player->GetComponentInChildren<engine::MeshRenderer>(), nullptr) << "the figure stands in";
    // The scene's main camera orbits the avatar.
    auto* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->name, "Main Camera");
    auto* orbit = cam->GetComponent<mapkit::OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->follow.get(), player->transform());
    // No location services in a test run: the notice and the demo location.
    EXPECT_TRUE(MapScene::panelShown());
    auto* text = engine::UI::FindWidget("MapLocationUI/Panel_NoGps/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->DisplayText(), "No location available — showing Vaduz");
    EXPECT_EQ(m.source()->originFix(), mapkit::kDemoLocation);
    // The player may put the notice away; the demo location stays.
    auto* ok = dynamic_cast<engine::Button*>(engine::UI::FindWidget("MapLocationUI/Panel_NoGps/OK"));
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
    m.load("InDoorScene");
    m.load("MapScene");
    EXPECT_NEAR(glm::length(m.player()->transform()->position() - next), 0, 1e-3);
    EXPECT_FALSE(MapScene::panelShown());
}

}  // namespace
