/*
 * Checks where reward boxes are placed and how one is built. Placement is examined over a block of
 * neighbouring tiles for frequency, distance, repeatability and an untouched shared random
 * generator. Construction is examined on a single box under a scaled parent.
 */
#include "game/map/reward_box.h"

#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "game/content/content.h"
#include "game/map/touch_range.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RewardBox, AboutOneTileInFourHoldsOneAwayFromItsCentreTheSameEachTime) {
    testing_support::SceneFixture f;
    const auto before = engine::Random::GetState();
    int boxes = 0, tiles = 0;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 30; ++y, ++tiles) {
            // Covers 30 by 30 neighbouring tiles at one zoom level, 900 in all.
            const mapkit::TileId id{17, 69000 + x, 46000 + y};
            const auto offset = game::RewardBoxOffset(id);
            if (!offset) continue;
            ++boxes;
            // Distance over the ground from the tile's centre; the small tolerance below absorbs
            // rounding at either limit.
            const float away = std::hypot(offset->x, offset->z);
            EXPECT_GE(away, game::kRewardBoxMinOffset - 1e-3f);
            EXPECT_LE(away, game::kRewardBoxMaxOffset + 1e-3f);
            EXPECT_EQ(offset->y, 0);
            EXPECT_EQ(game::RewardBoxOffset(id), offset) << "a tile always holds the same box";
        }
    // For 900 tiles this accepts 225 boxes give or take 45, so 180 to 270.
    EXPECT_NEAR(boxes, tiles / 4, tiles / 20);
    const auto after = engine::Random::GetState();
    EXPECT_EQ(after.state, before.state) << "the game's own draws do not shift";
    EXPECT_EQ(after.inc, before.inc);
}

TEST(RewardBox, ABoxIsOneTappableObjectWithItsReach) {
    testing_support::SceneFixture f;
    game::content::RegisterContent();
    auto* tile = engine::GameObject::Create("tile");
    // The scale of 2 shows that the position is a world one: used as a local offset, 50 would end
    // up at 100.
    tile->transform()->localScale = engine::Vector3{2};
    engine::GameObject* box = game::CreateRewardBox({50, 0, -40}, tile->transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform()->parent(), tile->transform());
    EXPECT_LT(glm::length(box->transform()->position() - engine::Vector3{50, 0, -40}), 1e-3f);
    // The tap and the reward's removal both work on the one tagged object.
    EXPECT_EQ(box->tag(), "RewardBox");
    auto* range = box->GetComponent<game::TouchRange>();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->markerType, game::MarkerType::Reward);
    int triggers = 0, solid = 0;
    // One trigger and one solid collider are expected, so a second of either kind fails too.
    for (auto* c : box->GetComponents<engine::Collider>()) (c->isTrigger ? triggers : solid)++;
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(solid, 1);
    EXPECT_NE(box->transform()->Find("Model"), nullptr);
}

}  // namespace
