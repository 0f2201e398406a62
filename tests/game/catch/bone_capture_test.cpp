// The bone in the encounter's real stage, through real pointer events and physics: which swipes
// reach the ring, the capture show and its rewards, the escape, the ground miss, the ring frozen
// while the bone is held, and the two mended faults (no throw without a ball; the bone's close
// flag cleared at rest, and its animator opening after a close either way).
#include "catch_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/math/mathf.h"
#include "game/catch/bone_animations.h"
#include "game/catch/drop_bone.h"
#include "game/catch/ring_pulse.h"
#include "game/scenes/catch_scene_root.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {
using catch_testing::CatchFixture;
using game::DropBone;

struct BoneFixture : CatchFixture {
    explicit BoneFixture(int balls = 10) : CatchFixture(4, balls) {
        thrower = root->transform()->Find("CatchCamera/Bone")->GetComponent<DropBone>();
        ball()->gameObject()->SetActive(false);
        thrower->gameObject()->SetActive(true);
        step(2);
    }
    engine::Ref<DropBone> thrower;
    DropBone* bone() const { return thrower.get(); }
    game::RingPulse* pulse() const { return ring()->GetComponent<game::RingPulse>(); }
    // How many parts of the ring's look are drawn (the ring and its inner circle).
    int ringPartsShown() const {
        int n = 0;
        for (auto* r : ring()->GetComponentsInChildren<engine::MeshRenderer>(true)) n += r->enabled() ? 1 : 0;
        return n;
    }
    engine::Vector2 boneOnScreen() const {
        engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(bone()->transform()->position());
        return {p.x, p.y};
    }
    // A press on the bone moved by (dx, dy) screen shares (y up) over `frames`, released next frame.
    void swipe(float dx, float dy, int frames = 15) {
        using T = engine::InputEvent::Type;
        const engine::Vector2 by{dx * static_cast<float>(engine::Screen::width()), dy * static_cast<float>(engine::Screen::height())};
        const engine::Vector2 from = boneOnScreen();
        engine::Input::Enqueue({T::MouseMove, 0, from});
        engine::Input::Enqueue({T::MouseDown, 0, from});
        step();
        for (int i = 1; i <= frames; ++i) {
            engine::Input::Enqueue({T::MouseMove, 0, from + by * (static_cast<float>(i) / static_cast<float>(frames))});
            step();
        }
        engine::Input::Enqueue({T::MouseUp, 0, from + by});
        step();
    }
    // Steps until the thrown bone has met the ground or the ring (or has been put back).
    DropBone::Phase flight(int frames = 200) {
        for (int i = 0; i < frames && bone()->phase() == DropBone::Phase::Thrown; ++i) step();
        return bone()->phase();
    }
    void reopenBone(int ballsNow = 10) {
        reopen(nullptr, ballsNow);
        step(2);
    }
};

TEST(BoneThrow, ASwipeUpAboutHalfTheScreenReachesTheRingShortOnesLandAndSideOnesMiss) {
    BoneFixture f;
    f.gdm().setIsFirstCatch(false);
    struct Case {
        float side, up;
        DropBone::Phase after;
    };
    using P = DropBone::Phase;
    const Case table[] = {
        // About half the screen's height, straight or a little aside: onto the ring.
        {0, 0.35f, P::Show}, {0, 0.4f, P::Show}, {0, 0.5f, P::Show}, {0, 0.55f, P::Show}, {0.1f, 0.5f, P::Show},
        // A quarter or so lands short on the ground, in sight; so does a fifth of the width aside.
        {0, 0.25f, P::Missed}, {0, 0.3f, P::Missed}, {0.2f, 0.5f, P::Missed},
        // Back in the hand at once once out of sight: dropped just in front of the camera, flung
        // over the top of the view, or far to a side.
        {0, 0.15f, P::Rest}, {0, 0.65f, P::Rest}, {0.3f, 0.5f, P::Rest}, {-0.6f, 0.5f, P::Rest},
    };
    for (const Case& c : table) {
        f.reopenBone();
        f.pulse()->Rest();  // the ring at its full size, so only the swipe decides
        f.swipe(c.side, c.up);
        EXPECT_EQ(f.flight(), c.after) << fmt::format("side {} up {}", c.side, c.up);
        EXPECT_EQ(f.balls(), 9);
        if (c.after == P::Rest) {
            EXPECT_EQ(f.bone()->transform()->parent(), engine::Camera::main()->transform());
        }
    }
}

TEST(BoneThrow, TheSwipeIsMeasuredOnTheScreenUpwardsAndAsASignedSquareSideways) {
    BoneFixture f;
    struct Case {
        float side, up;
        float dx, dy;
    };
    // dy = 100 x the share of the height; dx = 8 x the share of the width x its size.
    const Case table[] = {{0, 0.5f, 0, 50}, {0.1f, 0.5f, 0.08f, 50}, {-0.1f, 0.4f, -0.08f, 40}, {0.3f, 0.2f, 0.72f, 20}};
    for (const Case& c : table) {
        f.reopenBone();
        f.swipe(c.side, c.up);
        EXPECT_NEAR(f.bone()->inputPositionDifference.x, c.dx, 0.005f) << c.side;
        EXPECT_NEAR(f.bone()->inputPositionDifference.y, c.dy, 0.2f) << c.up;
    }
}

TEST(BoneThrow, TheFirstCaptureRisesOpensDrawsInAndPaysByTheRingsSize) {
    BoneFixture f;
    ASSERT_TRUE(f.gdm().IsFirstCatch());
    f.pulse()->Rest();
    f.pulse()->Play();
    // A third of the way through its swing the ring is smaller: taking the bone freezes it there.
    f.stepSeconds(0.8);
    f.swipe(0, 0.5f);
    const float taken = f.bone()->ringScaleTaken();
    EXPECT_LT(taken, 1.0f);
    ASSERT_EQ(f.flight(), DropBone::Phase::Show);
    EXPECT_EQ(f.ringPartsShown(), 0);
    const float hitY = f.bone()->transform()->position().y;
    f.stepSeconds(0.9);
    EXPECT_NEAR(f.bone()->transform()->position().y, hitY + 0.6f, 0.05f);
    EXPECT_TRUE(f.bone()->CatchBallAni->GetBool("BallOpen"));
    f.stepSeconds(0.6);
    EXPECT_TRUE(f.bone()->LightBeam->activeSelf());
    f.stepSeconds(1.5);
    // Drawn in: the beam is off, the bone closed and hidden, the clone shows the result.
    EXPECT_FALSE(f.bone()->LightBeam->activeSelf());
    EXPECT_TRUE(f.bone()->CatchBallAni->GetBool("BallClose"));
    EXPECT_TRUE(f.bone()->CatchBallClone->activeSelf());
    EXPECT_FALSE(f.bone()->rend1->enabled());
    EXPECT_FLOAT_EQ(f.ring()->Animals->localScale.x, 0);
    EXPECT_TRUE(f.screen->labels.empty());
    f.stepSeconds(3.1);
    ASSERT_EQ(f.bone()->captures(), 1);
    const int xp = DropBone::ExperienceForRing(taken);
    ASSERT_EQ(f.screen->labels.size(), 1u);
    EXPECT_EQ(f.screen->labels[0], xp);
    auto& user = f.gdm().getUser();
    EXPECT_EQ(user.User_total_XP.get(), xp);
    EXPECT_EQ(user.User_catalyst.get(), 100);
    EXPECT_EQ(f.balls(), 9);
    EXPECT_FALSE(f.gdm().IsFirstCatch());
    game::GDEpokemonDataData record(game::GameDataManager::getItemKey(4));
    EXPECT_FALSE(record.CatchTime.get()->empty());
    // Back in the hand, closed, untouchable until the pointer has been over a widget.
    EXPECT_EQ(f.bone()->phase(), DropBone::Phase::Captured);
    EXPECT_FALSE(f.bone()->CatchBallClone->activeSelf());
    EXPECT_FALSE(f.bone()->CatchBallAni->GetBool("BallClose"));
    EXPECT_TRUE(f.bone()->rend1->enabled());
    EXPECT_FALSE(f.bone()->CanClick);
    f.swipe(0, 0.5f);
    EXPECT_EQ(f.balls(), 9);
}

TEST(BoneThrow, AnEscapeShowsTheNoticeAndPutsTheAnimalBackOnItsRing) {
    BoneFixture f;
    f.gdm().setIsFirstCatch(false);
    f.gdm().CatchProbability = 1;  // one number to draw, 0: every draw escapes
    f.pulse()->Rest();
    const engine::Vector3 home = f.ring()->Animals->position();
    const float size = f.ring()->Animals->localScale.x;
    f.swipe(0, 0.5f);
    ASSERT_EQ(f.flight(), DropBone::Phase::Show);
    f.stepSeconds(0.8 + 0.5 + 1.5 + 3.3 + 0.1);
    EXPECT_EQ(f.bone()->escapes(), 1);
    EXPECT_EQ(f.bone()->phase(), DropBone::Phase::Escaping);
    EXPECT_FALSE(f.bone()->CatchBallClone->activeSelf());
    f.stepSeconds(0.8 + 1 + 0.1);
    EXPECT_EQ(f.bone()->phase(), DropBone::Phase::Rest);
    EXPECT_TRUE(f.ring()->Animals->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(f.ring()->Animals->localScale.x, size);
    EXPECT_NEAR(engine::Vec3::Distance(f.ring()->Animals->position(), home), 0, 1e-4f);
    EXPECT_EQ(f.ringPartsShown(), 2);
    EXPECT_TRUE(f.bone()->CanClick);
    EXPECT_TRUE(f.screen->labels.empty());
    EXPECT_EQ(f.gdm().getUser().User_total_XP.get(), 0);
    EXPECT_EQ(f.balls(), 9);
    // And the next throw runs the whole show again, from a bone at rest.
    EXPECT_FALSE(f.bone()->CatchBallAni->GetBool("BallClose"));
    f.swipe(0, 0.5f);
    EXPECT_EQ(f.flight(), DropBone::Phase::Show);
    EXPECT_EQ(f.balls(), 8);
}

TEST(BoneThrow, AGroundMissShowsItsNoticeForTwoSecondsThenTheBoneIsBack) {
    BoneFixture f;
    f.swipe(0, 0.25f);
    ASSERT_EQ(f.flight(), DropBone::Phase::Missed);
    f.stepSeconds(1.9);
    EXPECT_EQ(f.bone()->phase(), DropBone::Phase::Missed);
    f.stepSeconds(0.2);
    EXPECT_EQ(f.bone()->phase(), DropBone::Phase::Rest);
    EXPECT_EQ(f.bone()->transform()->parent(), engine::Camera::main()->transform());
    EXPECT_EQ(f.balls(), 9);
    EXPECT_EQ(f.bone()->captures(), 0);
}

TEST(BoneThrow, TheRingFreezesWhileTheBoneIsHeldAndAReleaseDownThrowsNothing) {
    BoneFixture f;
    using T = engine::InputEvent::Type;
    const engine::Vector2 from = f.boneOnScreen();
    engine::Input::Enqueue({T::MouseMove, 0, from});
    engine::Input::Enqueue({T::MouseDown, 0, from});
    f.step();
    ASSERT_TRUE(f.bone()->isHolding);
    EXPECT_EQ(f.screen->hides, 1);
    const float frozen = f.ring()->transform()->localScale.x;
    for (int i = 1; i <= 20; ++i) {
        engine::Input::Enqueue({T::MouseMove, 0, from - engine::Vector2{0, 3.0f * static_cast<float>(i)}});
        f.step();
    }
    EXPECT_FLOAT_EQ(f.ring()->transform()->localScale.x, frozen);
    engine::Input::Enqueue({T::MouseUp, 0, from - engine::Vector2{0, 60}});
    f.step(10);
    EXPECT_FALSE(f.bone()->isThrown);
    EXPECT_EQ(f.balls(), 10);
    EXPECT_NE(f.ring()->transform()->localScale.x, frozen);
}

TEST(BoneThrow, WithoutABallTheBoneCannotBeTakenAndTheNoticeShows) {
    BoneFixture f(0);
    EXPECT_GE(f.screen->noMoreBalls, 1);
    const int notices = f.screen->noMoreBalls;
    f.swipe(0, 0.5f);
    EXPECT_FALSE(f.bone()->isThrown);
    EXPECT_EQ(f.bone()->throws(), 0);
    EXPECT_EQ(f.balls(), 0);
    EXPECT_GT(f.screen->noMoreBalls, notices);
    EXPECT_EQ(f.screen->hides, 0);
}

TEST(BoneThrow, TheBoneOpensAgainWhileItsCloseFlagIsStillSet) {
    BoneFixture f;
    auto* o = engine::GameObject::Create("BoneAnimatorProbe");
    auto* animator = o->AddComponent<engine::Animator>();
    animator->SetController(game::BoneAnimatorController(game::CatchStage::kBoneLookEuler));
    auto state = [&] {
        f.step(3);
        for (const char* s : {"Rest", "Open", "Close"})
            if (animator->GetCurrentAnimatorStateInfo(0).IsName(s)) return std::string(s);
        return std::string("?");
    };
    EXPECT_EQ(state(), "Rest");
    animator->SetBool("BallOpen", true);
    EXPECT_EQ(state(), "Open");
    animator->SetBool("BallOpen", false);
    animator->SetBool("BallClose", true);
    EXPECT_EQ(state(), "Close");
    // A second show with the close flag never cleared still opens, and closes again after.
    animator->SetBool("BallOpen", true);
    EXPECT_EQ(state(), "Open");
    animator->SetBool("BallOpen", false);
    EXPECT_EQ(state(), "Close");
    animator->SetBool("BallClose", false);
    EXPECT_EQ(state(), "Rest");
}

}  // namespace
