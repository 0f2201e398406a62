// The map's animal templates: the cat of the same template id at map scale, a tap collider that
// ray casts find through the reach volume, and the breed's cry.
#include "game/map/map_animal_templates.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "game/map/touch_range.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::GameObject;
using engine::Vector3;

class MapAnimalTemplatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game::RegisterMapAnimalTemplates();
        engine::SceneManager::RegisterScene("MapAnimalTemplates", [](engine::Scene&) {});
    }
};
}  // namespace

// A template id is the index into MapAnimalTemplates(), so the list's order ties each model to its
// cry; the samples include both ends of the list, 0 and 20.
TEST_F(MapAnimalTemplatesTest, TemplateIdPicksModelAndCry) {
    testing_support::SceneFixture fx("MapAnimalTemplates");
    ASSERT_EQ(game::MapAnimalTemplates().size(), 21u);
    struct Case {
        int id;
        const char* cry;
    } cases[] = {{0, "Cry_Abyssinian"}, {3, "Cry_AmericanShorthair"}, {10, "Cry_Japanesebobtail"}, {20, "Cry_Tonkinese"}};
    for (const Case& c : cases) {
        GameObject* cat = engine::Instantiate(engine::Resources::Load(game::MapAnimalTemplates()[c.id]));
        ASSERT_NE(cat, nullptr);
        // Instantiate adds "(Clone)" to the name, so id 3 becomes "Animal3(Clone)"; the Find below
        // builds its path on that, and the id keeps it apart from the cats of earlier cases.
        EXPECT_EQ(cat->name, "Animal" + std::to_string(c.id) + "(Clone)");
        auto* range = cat->GetComponent<game::TouchRange>();
        ASSERT_NE(range, nullptr);
        EXPECT_EQ(range->markerType, game::MarkerType::POKEMON);
        ASSERT_TRUE(range->dogbarking);
        EXPECT_EQ(range->dogbarking->name(), c.cry) << c.id;
        EXPECT_TRUE(range->markerPart1 && range->markerPart2 && range->markerParticel);
        GameObject* model = GameObject::Find(cat->name + "/Model");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->templateName(), "CatchAnimals/Animals" + std::to_string(c.id));
        EXPECT_EQ(model->transform()->localScale, Vector3(game::kMapAnimalScale, game::kMapAnimalScale, game::kMapAnimalScale));
        // The reach is a trigger, an area that detects overlap without blocking; it sits on the
        // root, beside TouchRange.
        auto* reach = cat->GetComponent<engine::SphereCollider>();
        ASSERT_NE(reach, nullptr);
        EXPECT_TRUE(reach->isTrigger);
        EXPECT_EQ(reach->radius, 25);
    }
}

// A tap ray goes through the reach volume and stops at the cat's own collider.
TEST_F(MapAnimalTemplatesTest, TapRayHitsTheCatNotItsReach) {
    testing_support::SceneFixture fx("MapAnimalTemplates");
    engine::Instantiate(engine::Resources::Load(game::MapAnimalPath(7)), Vector3{0, 0, 0});
    fx.step();
    engine::RaycastHit hit;
    // From 60 up and 60 back, the diagonal ray heads for the cat at the origin and crosses the
    // reach of 25 units before it gets there.
    ASSERT_TRUE(engine::Physics::Raycast(Vector3{0, 60, -60}, Vector3{0, -1, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->tag(), "Pokemon");
    EXPECT_FALSE(hit.collider->isTrigger);
    // Straight down at x = 15 the ray is within the 25 units of reach, yet must hit nothing:
    // triggers do not count and the cat's own collider is narrower than that.
    EXPECT_FALSE(engine::Physics::Raycast(Vector3{15, 60, 0}, Vector3{0, -1, 0}, hit)) << "inside the reach, beside the cat";
}
