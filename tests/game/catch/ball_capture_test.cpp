// The ball's capture rules, its costs and rewards, and the collection record it writes.
#include "catch_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"
#include "game/catch/catch_record.h"
#include "game/catch/encounter_links.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {
using catch_testing::CatchFixture;
using engine::GameObject;
using game::GameDataManager;

// A throw whose ball is then held still in the air, so that the test alone says what it
// touches and when.
void throwAndHold(CatchFixture& f) {
    // The throw is a real one, so the ball's state and timing start as in play. Only then is the
    // body made kinematic and its velocity cleared; otherwise it would fly on and might touch the
    // ring or the ground by itself.
    f.brisk();
    auto* body = f.ball()->GetComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->velocity = engine::Vector3{0};
}

TEST(BallCapture, OnlyTheRingTouchedFirstWithinThreeSecondsCaptures) {
    CatchFixture f;
    auto* ground = GameObject::Find("CatchSceneRoot/Ground")->GetComponent<engine::Collider>();
    auto* ring = f.ring()->GetComponent<engine::Collider>();
    auto* own = GameObject::Create("AnimalBody");
    own->setTag("Pokemon");
    auto* animalCollider = own->AddComponent<engine::BoxCollider>();
    struct Case {
        const char* what;
        engine::Collider* first;
        double at;
        bool captures;
    };
    // The times are seconds from the throw to the first touch; 2.9 and 3.1 lie just on either side
    // of the three-second limit.
    const Case cases[] = {
        {"ring at once", ring, 0.1, true},
        {"ring just in time", ring, 2.9, true},
        {"ring too late", ring, 3.1, false},
        {"ground first", ground, 0.5, false},
        {"animal's own collider first", animalCollider, 0.5, false},
    };
    for (const Case& c : cases) {
        f.reopen();
        // Experience adds up over the cases, so each one measures from its own starting value.
        const int xp = f.gdm().getUser().User_total_XP.get();
        throwAndHold(f);
        f.stepSeconds(c.at);
        f.ball()->OnTriggerEnter(c.first);
        // When something else was touched first, the ring is touched straight afterwards. That
        // later touch must not capture, which shows that the first contact settles the throw.
        if (c.first != ring) f.ball()->OnTriggerEnter(ring);
        // Leaves time for the capture sequence to finish, so a missing reward is a real refusal
        // and not a slow one.
        f.stepSeconds(3);
        EXPECT_EQ(f.captured(), c.captures) << c.what;
        EXPECT_EQ(f.gdm().getUser().User_total_XP.get() - xp, c.captures ? 500 : 0) << c.what;
    }
}

// One state carries the ball through its life; the dump's flags read from it.
TEST(BallCapture, TheBallGoesFromRestThroughAThrowToAMissOrACapture) {
    using State = game::DropPokemonBall::State;
    CatchFixture f;
    auto* ball = f.ball();
    auto* ground = GameObject::Find("CatchSceneRoot/Ground")->GetComponent<engine::Collider>();
    auto* ring = f.ring()->GetComponent<engine::Collider>();
    EXPECT_EQ(ball->state(), State::Rest);
    ball->Press(f.ballOnScreen());
    EXPECT_EQ(ball->state(), State::Held);
    EXPECT_TRUE(ball->atRest());
    ball->Release(f.ballOnScreen());
    EXPECT_EQ(ball->state(), State::Rest) << "no drag, no throw";

    throwAndHold(f);
    EXPECT_EQ(ball->state(), State::Flying);
    EXPECT_TRUE(ball->inFlight());
    EXPECT_FALSE(ball->atRest());
    ball->OnTriggerEnter(ground);
    ball->OnTriggerEnter(ring);
    EXPECT_EQ(ball->state(), State::Missed) << "the ground came first";
    EXPECT_TRUE(ball->inFlight()) << "until the miss check";
    f.stepSeconds(3.1);
    EXPECT_EQ(ball->state(), State::Rest);
    EXPECT_FALSE(ball->inFlight());

    throwAndHold(f);
    ball->OnTriggerEnter(ring);
    EXPECT_EQ(ball->state(), State::DrawingIn);
    EXPECT_TRUE(ball->isColliction());
    EXPECT_FALSE(ball->isCatchFinished());
    ASSERT_TRUE(f.data.scene().stepUntil([&] { return ball->isCatchFinished(); }, 300));
    EXPECT_EQ(ball->state(), State::Captured);
    f.step(2);
    EXPECT_EQ(ball->state(), State::Settled);
    EXPECT_EQ(ball->transform()->eulerAngles(), engine::Vector3(0, 0, 0));
    ball->Press(f.ballOnScreen());
    EXPECT_EQ(ball->state(), State::Settled) << "the ball that captured is not picked up";

    // The last ball missed: it lies where it fell, and is not picked up again.
    f.reopen(nullptr, 1);
    EXPECT_EQ(ball->state(), State::Rest);
    throwAndHold(f);
    f.stepSeconds(3.1);
    EXPECT_EQ(ball->state(), State::Missed);
    EXPECT_FALSE(ball->atRest());
    EXPECT_FALSE(ball->inFlight());
}

TEST(BallCapture, ABriskFlickCapturesOnceThoughBothCallersReportIt) {
    CatchFixture f(4, 1);  // the last ball still captures
    // The rewards are checked as differences from these values, so the test does not depend on
    // what the player starts with.
    GameDataManager& g = f.gdm();
    const int xp = g.getUser().User_total_XP.get(), catalyst = g.getUser().User_catalyst.get(),
              candy = g.getUser().User_close_candy.get();
    f.brisk();
    EXPECT_EQ(f.balls(), 0);  // paid before the result is known
    EXPECT_EQ(f.screen->boneCounts, 1);
    ASSERT_TRUE(f.data.scene().stepUntil([&] { return f.captured(); }, 300));
    // The ball's animation event comes after the capture sequence did.
    f.ball()->GetComponent<game::PokemonBallAnimation>()->CallisCatchsuccess();
    // The second report of a capture that has already been counted. The 30 frames after it give a
    // doubled reward time to appear, yet the label list must still hold a single 500.
    f.ball()->isCatchsuccess();
    f.step(30);
    EXPECT_EQ(f.screen->labels, std::vector<int>{500});
    EXPECT_EQ(g.getUser().User_total_XP.get() - xp, 500);
    EXPECT_EQ(g.getUser().User_catalyst.get() - catalyst, 100);
    EXPECT_EQ(g.getUser().User_close_candy.get() - candy, 3);
    EXPECT_FALSE(f.ring()->Animals->gameObject()->activeSelf());  // drawn into the ball
    // The ball lying after the capture is not thrown again.
    g.getUser().User_pokemonball = 5;
    // The player has just been given five balls, so an empty stock cannot be the reason why this
    // flick throws nothing.
    f.flick(0, 200, 10);
    EXPECT_EQ(f.balls(), 5);
    EXPECT_EQ(f.ball()->throws(), 1);

    // A new throw is a new capture, with the ball seen again in the hand.
    f.reopen();
    EXPECT_TRUE(f.ball()->renderer->activeSelf());
    f.brisk();
    ASSERT_TRUE(f.data.scene().stepUntil([&] { return f.captured(); }, 300));
    EXPECT_EQ(f.screen->labels.size(), 2u);
    // Two captures at 500 each, measured from the value before the first.
    EXPECT_EQ(g.getUser().User_total_XP.get() - xp, 1000);
}

TEST(BallCapture, FirstCatchOfATemplateWritesTheRecordALaterOneOnlyRefillsIt) {
    CatchFixture f(7);
    const std::string key = GameDataManager::getItemKey(7);
    // The test needs a template that was never caught; a record with a catch time would send the
    // first capture down the refill path.
    ASSERT_FALSE(game::GDEpokemonDataData(key).CatchTime.get().value_or("").size());
    // Keeps the first animal alive for the comparisons below, after reopen has put another in its
    // place.
    auto first = f.animal;
    f.brisk();
    ASSERT_TRUE(f.data.scene().stepUntil([&] { return f.captured(); }, 300));
    {
        game::GDEpokemonDataData r(key);
        EXPECT_EQ(r.CatchTime.get().value_or(""), "1/1/2026");
        EXPECT_EQ(first->CatchDate(), "1/1/2026");
        EXPECT_EQ(r.gender.get(), first->Gender());
        EXPECT_EQ(r.Level.get(), first->PokemonLevel());
        EXPECT_EQ(r.HP.get(), first->Hp());
        EXPECT_EQ(r.close.get(), first->Close());
        EXPECT_EQ(r.Weight.get(), first->Weight());
        EXPECT_EQ(r.Height.get(), first->Height());
        EXPECT_EQ(r.CP.get(), first->Cp());
        EXPECT_EQ(r.catalyst.get(), first->Catalyst());
        EXPECT_EQ(r.beans.get(), first->Beans());
        EXPECT_EQ(r.evolve.get(), first->Evolve());
        EXPECT_EQ(r.UID.get().value_or(""), first->UniqueID());
        EXPECT_EQ(r.id.get(), 7);
        r.close = 1;  // its energy ran down since
    }
    // The same template number 7, so this catch meets the record that the first one wrote.
    auto second = std::make_shared<game::PokemonInfo>(7, 20);
    f.reopen(second);
    f.brisk();
    ASSERT_TRUE(f.data.scene().stepUntil([&] { return f.captured(); }, 300));
    game::GDEpokemonDataData r(key);
    EXPECT_EQ(r.HP.get(), first->Hp());
    // Energy was set to 1 above and is back at the recorded HP. The other fields checked still
    // hold the first animal's values, and the second animal gets no catch date.
    EXPECT_EQ(r.close.get(), first->Hp());  // refilled
    EXPECT_EQ(r.Level.get(), first->PokemonLevel());
    EXPECT_EQ(r.UID.get().value_or(""), first->UniqueID());
    EXPECT_EQ(second->CatchDate(), "");

    // Both writes reached the file.
    f.data.Restart(60);
    (void)f.data.gdm();
    // Built after the restart and after the data manager was fetched again, so these values come
    // from storage and not from the objects used above.
    game::GDEpokemonDataData stored(key);
    EXPECT_EQ(stored.CatchTime.get().value_or(""), "1/1/2026");
    EXPECT_EQ(stored.close.get(), first->Hp());
}

// The catch date is the day of the capture, month first, without leading zeros.
TEST(BallCapture, TheCatchDateIsMonthDayYearOfTheDay) {
    struct Case {
        int64_t epoch;
        const char* date;
    };
    for (const Case& c : {Case{1772884800, "3/7/2026"}, Case{1798221600, "12/25/2026"}, Case{1822640400, "10/4/2027"}}) {
        testing_support::GameDataFixture data(c.epoch);
        (void)data.gdm();
        game::PokemonInfo caught(11, 3);
        ASSERT_TRUE(game::SaveCaughtAnimal(caught));
        EXPECT_EQ(caught.CatchDate(), c.date);
        EXPECT_EQ(game::GDEpokemonDataData(GameDataManager::getItemKey(11)).CatchTime.get().value_or(""), c.date);
    }
}

TEST(BallThrow, APressWithoutADragOrWithoutBallsThrowsNothing) {
    CatchFixture f;
    f.flick(0, 0, 10);
    EXPECT_EQ(f.balls(), 10);
    EXPECT_EQ(f.ball()->throws(), 0);
    // With gravity still off the ball stays in the hand; a press without movement must not let it
    // drop.
    EXPECT_FALSE(f.ball()->GetComponent<engine::Rigidbody>()->useGravity);
    f.reopen(nullptr, 0);
    // Read after reopening, so a notice shown by the opening itself is not counted as the answer
    // to the flick.
    const int notices = f.screen->noMoreBalls;
    f.brisk();
    EXPECT_EQ(f.ball()->throws(), 0);
    EXPECT_EQ(f.balls(), 0);
    EXPECT_EQ(f.screen->noMoreBalls, notices + 1);
}

// The ball a throw costs is saved with the throw: a run killed while the ball flies keeps it spent.
TEST(BallThrow, TheSpentBallIsSavedAtTheRelease) {
    CatchFixture f;
    const engine::Vector2 at = f.ballOnScreen();
    f.ball()->Press(at);
    f.ball()->Release(at + engine::Vector2{300, 200});
    ASSERT_EQ(f.ball()->throws(), 1);
    f.data.Kill(1);
    EXPECT_EQ(f.data.gdm().getUser().User_pokemonball.get(), 9);
}

TEST(BallThrow, ReleaseInThePressFrameThrowsWithTheShortestDrag) {
    CatchFixture f;
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector2 at = f.ballOnScreen();
    f.ball()->Press(at);
    // Press and release fall in the same frame, so no time passes between them. The drag time is
    // raised to kMinDragSeconds, as a division by zero would give an infinite speed; the isfinite
    // check below guards this.
    f.ball()->Release(at + engine::Vector2{0, h * 0.5f});
    ASSERT_EQ(f.ball()->throws(), 1);
    f.step(2);
    // Half the view's height at the ball's depth, over one frame, times factor, as one
    // physics step of force on the ball's mass.
    const float depth = game::CatchStage::kBallRest.z;
    // The view at a given depth is 2 * depth * tan(fov / 2) high, and the finger covered half of
    // it. With a 90 degree field of view, for example, the tangent is 1 and the drag equals the
    // depth.
    const float drag = 0.5f * 2 * depth * std::tan(game::CatchStage::kCameraFov * 0.5f * engine::Mathf::Deg2Rad);
    // Drag over time is the finger's speed, and 50 turns it into a force. Force times the physics
    // step divided by mass is the change in velocity from a single step, so a force applied for
    // two steps would come out twice as large.
    const float expected = drag / game::DropPokemonBall::kMinDragSeconds * 50 * engine::Time::fixedDeltaTime() /
                           game::CatchStage::kBallMass;
    const engine::Vector3 v = f.ball()->GetComponent<engine::Rigidbody>()->velocity;
    EXPECT_TRUE(std::isfinite(v.z));
    EXPECT_NEAR(v.z, expected, expected * 0.03f);
}

}  // namespace
