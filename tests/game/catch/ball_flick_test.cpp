// Which flicks land on the ring: the stage's tuning (ball mass and drag, ring size and
// distance, camera) as the player meets it, through real pointer events and physics.
#include "catch_fixture.h"
#include "engine/host/application.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {
using catch_testing::CatchFixture;

struct Flick {
    float side;     // sideways, in screen widths (right is positive)
    float up;       // up the screen, in screen heights
    float seconds;  // how long the finger moves
    bool hits;
};

// Throws one flick and reports whether the ball touched the ring before the miss check;
// then opens the encounter afresh for the next.
bool lands(CatchFixture& f, const Flick& k) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    f.flick(k.side * w, k.up * h, static_cast<int>(std::lround(k.seconds * 60)));
    bool hit = false;
    for (int i = 0; i < 170 && !hit; ++i) {
        f.step();
        hit = f.ball()->isColliction();
    }
    f.ring()->Exit();
    f.root->SetActive(false);
    f.step();
    f.gdm().getUser().User_pokemonball = 10;
    f.root->SetActive(true);
    f.step(2);
    return hit;
}

TEST(BallFlick, BriskStraightFlicksUpTheScreenHitTheRingSideFlicksAndDribblesMiss) {
    CatchFixture f;
    const Flick table[] = {
        // Half the screen's height in 0.2 to 0.3 s: the flick the stage is tuned for.
        {0, 0.5f, 0.20f, true},
        {0, 0.5f, 0.25f, true},
        {0, 0.5f, 0.30f, true},
        // About half: a little shorter or longer at the middle speed.
        {0, 0.42f, 0.25f, true},
        {0, 0.58f, 0.25f, true},
        // A little off straight still lands.
        {0.05f, 0.5f, 0.25f, true},
        {-0.05f, 0.5f, 0.25f, true},
        // A third of the screen's width aside still lands; half of it is well to the side.
        {0.3f, 0.5f, 0.25f, true},
        {-0.5f, 0.5f, 0.25f, false},
        {0.5f, 0.5f, 0.25f, false},
        // Too slow a half-screen flick falls short; slow dribbles land short and roll in
        // (the ground is touched first); a whole-screen fling in a blink flies over.
        {0, 0.5f, 0.40f, false},
        {0, 0.5f, 1.0f, false},
        {0, 0.2f, 0.5f, false},
        {0, 1.0f, 0.1f, false},
    };
    for (const Flick& k : table)
        EXPECT_EQ(lands(f, k), k.hits) << fmt::format("side {} up {} in {} s", k.side, k.up, k.seconds);
}

}  // namespace
