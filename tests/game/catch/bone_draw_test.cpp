// The bone's rules that are numbers: the capture draw with bait and the first draw of a new
// player, the experience by the ring's size, and where across the view the close-up shows.
#include "engine/random/random.h"
#include "engine/storage/storage.h"
#include "game/catch/drop_bone.h"
#include "game/core/game_data_manager.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {
using game::DropBone;

TEST(BoneDraw, TheFirstDrawOfAFreshProfileCapturesWhateverTheNumberThenTheFlagIsGone) {
    testing_support::GameDataFixture data;
    game::GameDataManager& gdm = data.gdm();
    ASSERT_TRUE(gdm.IsFirstCatch());
    // Only draw 0 escapes: with one number to draw the draw always escapes, but not the first.
    EXPECT_TRUE(DropBone::CaptureDraw(1, 0));
    EXPECT_FALSE(gdm.IsFirstCatch());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsFirstCatch", 0), 1);
    EXPECT_FALSE(DropBone::CaptureDraw(1, 0));
    EXPECT_FALSE(DropBone::CaptureDraw(1, 0));
}

TEST(BoneDraw, OverManySeedsOneDrawInThreePlusBaitsEscapes) {
    testing_support::GameDataFixture data;
    data.gdm().setIsFirstCatch(false);
    constexpr int kSeeds = 6000;
    struct Case {
        int baits;
        double escapes;  // the stated chance
    };
    // 6000 draws: one standard deviation is at most 0.0061; 0.02 is more than three of them,
    // and less than the step to the neighbouring bait count (1/5 against 1/4 or 1/6).
    const Case table[] = {{0, 1.0 / 3}, {1, 1.0 / 4}, {2, 1.0 / 5}, {5, 1.0 / 8}};
    for (const Case& c : table) {
        int escaped = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            engine::Random::InitState(static_cast<uint64_t>(seed) * 7919 + static_cast<uint64_t>(c.baits));
            if (!DropBone::CaptureDraw(data.gdm().CatchProbability, c.baits)) ++escaped;
        }
        EXPECT_NEAR(static_cast<double>(escaped) / kSeeds, c.escapes, 0.02) << fmt::format("{} baits", c.baits);
    }
}

TEST(BoneDraw, ExperienceByTheRingsSizeAtTheBandEdges) {
    struct Case {
        float scale;
        int xp;
    };
    const Case table[] = {{0.4f, 100},  {0.5f, 100},  {0.5001f, 500}, {0.6f, 500},  {0.65f, 500},
                          {0.6501f, 300}, {0.85f, 300}, {0.8501f, 100}, {1.0f, 100}};
    for (const Case& c : table) EXPECT_EQ(DropBone::ExperienceForRing(c.scale), c.xp) << c.scale;
}

TEST(BoneDraw, TheCloseUpStaysWithinAQuarterOfTheMiddle) {
    struct Case {
        float x, shown;
    };
    const Case table[] = {{0.3f, 0.25f}, {0.26f, 0.26f}, {-0.3f, -0.25f}, {-0.26f, -0.26f}, {0.1f, 0.1f}, {2.0f, 0.25f}};
    for (const Case& c : table) EXPECT_FLOAT_EQ(DropBone::CloseUpX(c.x), c.shown) << c.x;
}

}  // namespace
