/*
 * Loads a small scene twice, once for each profile gender, and checks which figure is spawned,
 * where it stands and that the orbit camera follows it. The scene builder hands the camera to the
 * spawner, and the test writes the gender into the profile before loading, so the choice is made
 * from that profile when the scene starts. Gender 0 gives the boy, 1 the girl.
 */
#include "game/map/spawn_player.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "game/content/content.h"
#include "kits/mapkit/orbit_camera.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

namespace {
using game::GameDataManager;
using game::SpawnPlayer;

void buildSpawnScene(engine::Scene&) {
    auto* cam = engine::GameObject::Create("Main Camera");
    auto* orbit = cam->AddComponent<mapkit::OrbitCamera>();
    engine::GameObject::Create("SpawnPlayer")->AddComponent<SpawnPlayer>()->gesture = orbit;
}

TEST(SpawnPlayer, PlacesTheProfilesFigureAtTheOriginAndTheCameraFollowsIt) {
    game::content::RegisterContent();
    engine::SceneManager::RegisterScene("SpawnPlayerScene", buildSpawnScene);
    struct Case {
        int gender;
        bool isBoy;
        const char* figure;
    };
    for (const Case c : {Case{0, true, "boy_character(Clone)"}, Case{1, false, "girl_character(Clone)"}}) {
        // Run data is cleared before the fixture is built, so the second gender does not start
        // from the first one's profile.
        GameDataManager::ResetForNewRun();
        testing_support::GameDataFixture data;
        data.gdm().getUser().User_gender = c.gender;
        engine::SceneManager::LoadScene("SpawnPlayerScene");
        data.scene().step(2);
        auto* spawn = data.scene().find<SpawnPlayer>();
        ASSERT_NE(spawn, nullptr);
        EXPECT_EQ(spawn->isBoy, c.isBoy);
        ASSERT_TRUE(spawn->target);
        EXPECT_EQ(spawn->target->gameObject()->name, c.figure);
        EXPECT_EQ(spawn->target->position(), (engine::Vector3{0, 0, 0}));
        EXPECT_EQ(spawn->target->rotation(), (engine::Quaternion{1, 0, 0, 0}));
        EXPECT_EQ(data.scene().find<mapkit::OrbitCamera>()->follow.get(), spawn->target.get());
    }
}

}  // namespace
