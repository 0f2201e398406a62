// Handles, kills, targets that die, and callbacks that change the set of running tweens.
#include "tween_fixture.h"

using namespace engine;

TEST_F(TweenTest, HandleReadsEmptyAfterTheEndUnlessAutoKillIsOff) {
    Transform* t = make();
    TweenHandle once = Tween::MoveX(t, 1, 0.1f);
    TweenHandle kept = Tween::MoveZ(t, 1, 0.1f).SetAutoKill(false);
    // Six frames are the full 0.1 s, so both tweens have just ended; only the one with auto-kill
    // off still has a live handle.
    step(6);
    EXPECT_FALSE(once.IsActive());
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    EXPECT_FALSE(kept.IsPlaying());
    // A kept tween plays again from the start value it read the first time.
    t->localPosition.z = 7;
    kept.Restart();
    // Restart() writes the start value immediately, without waiting for a frame. It is 0 and not
    // the 7 set just before, so the start is not read again.
    EXPECT_EQ(t->localPosition.z, 0.0f);
    step(6);
    EXPECT_EQ(t->localPosition.z, 1.0f);
    // Calls on an empty handle do nothing.
    once.SetEase(Ease::InBack).Kill(true);
    EXPECT_FALSE(TweenHandle{}.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEndWithTheCallback) {
    Transform* a = make("A");
    Transform* b = make("B");
    int doneA = 0, doneB = 0;
    TweenHandle ha = Tween::MoveX(a, 10, 1).OnComplete([&] { ++doneA; });
    // The 5 s delay keeps this tween from having started when it is killed after half a second.
    // Kill(true) must still skip the wait, write 10 and call back.
    TweenHandle hb = Tween::MoveX(b, 10, 1).SetDelay(5).OnComplete([&] { ++doneB; });
    step(30);
    float stoppedAt = a->position().x;
    ha.Kill();
    hb.Kill(true);
    EXPECT_FALSE(ha.IsActive());
    EXPECT_FALSE(hb.IsActive());
    step(60);
    // Exact equality after 60 more frames shows that a plain Kill() neither moves the target on
    // nor puts it back.
    EXPECT_EQ(a->position().x, stoppedAt);
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(b->position().x, 10.0f);
    EXPECT_EQ(doneB, 1);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayResumesIt) {
    Transform* t = make();
    TweenHandle h = Tween::MoveX(t, 1, 0.5f);
    step(10);
    h.Pause();
    float held = t->position().x;
    // Far more frames than the tween has left, so it would have finished if the pause did not
    // hold. The time does not count: 10 frames before and 20 after make up the 0.5 s.
    step(100);
    EXPECT_EQ(t->position().x, held);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    step(20);
    EXPECT_EQ(t->position().x, 1.0f);
}

TEST_F(TweenTest, KillTweensOfKillsOnlyThatTargetsTweens) {
    Transform* a = make("A");
    Transform* b = make("B");
    int done = 0;
    Tween::Move(a, {1, 1, 1}, 1).OnComplete([&] { ++done; });
    Tween::Scale(a, 3.0f, 1).OnComplete([&] { ++done; });
    TweenHandle other = Tween::Move(b, {1, 1, 1}, 1);
    float tint = 0;
    // A value tween bound to the object itself, not to its transform.
    Tween::Float([&] { return tint; }, [&](float v) { tint = v; }, 1, 1).SetTarget(a->gameObject());
    // Matching is by the exact target object: the tween bound to a's game object is not counted
    // for a's transform.
    EXPECT_EQ(Tween::CountTweensOf(a), 2);
    EXPECT_EQ(Tween::KillTweensOf(a), 2);
    EXPECT_TRUE(Tween::IsTweening(a->gameObject()));
    // The second argument completes the tween instead of just dropping it, so tint jumps to its
    // end value of 1.
    EXPECT_EQ(Tween::KillTweensOf(a->gameObject(), true), 1);
    EXPECT_EQ(tint, 1.0f);
    EXPECT_TRUE(other.IsActive());
    step(60);
    EXPECT_EQ(done, 0);
    // No frame ran between creating and killing a's tweens, so the position is still exactly the
    // start. The 60 frames above would have completed them had they survived.
    EXPECT_EQ(a->position(), Vector3(0, 0, 0));
    EXPECT_EQ(b->position(), Vector3(1, 1, 1));
    EXPECT_EQ(Tween::KillTweensOf(nullptr), 0);
}

TEST_F(TweenTest, TweensOfADestroyedTargetStopSilently) {
    struct Fader : Component {
        float alpha = 1;
    };
    GameObject* go = GameObject::Create("Doomed");
    Fader* fader = go->AddComponent<Fader>();
    int done = 0;
    TweenHandle move = Tween::Move(go->transform(), {5, 5, 5}, 1).OnComplete([&] { ++done; });
    TweenHandle fade = Tween::Float(fader, fader->alpha, 0, 1).OnComplete([&] { ++done; });
    // The getter captures the raw component pointer, so it must not be called once the component
    // is destroyed. Binding the tween to the fader is what ties the two lifetimes together.
    TweenHandle bound = Tween::Float(fader, [fader] { return fader->alpha; }, [](float) {}, 2, 1);
    step(20);
    Destroy(go);
    step(1);  // destruction happens at the end of this frame; the tweens still ran in it
    EXPECT_TRUE(move.IsActive());
    step(60);  // a use after free here shows under the sanitizers
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(bound.IsActive());
    // In total 81 frames have passed against a duration of 60, so a surviving tween would have
    // called back by now.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillThemselvesTheirTargetOrOtherTweensAndStartNewOnes) {
    Transform* t = make("Self");
    Transform* victim = make("Victim");
    int updates = 0;
    // Declared before the tween is created because the callback captures it by reference; by the
    // time OnUpdate first runs, in a later step, it holds the handle.
    TweenHandle self;
    self = Tween::MoveX(t, 1, 1).OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    TweenHandle doomed = Tween::MoveY(victim, 1, 1);
    Transform* chained = make("Chain");
    std::vector<long> steps;
    // Lives outside the callback that assigns it, so the test can follow the new tween after that
    // callback returns.
    TweenHandle second;
    Tween::MoveX(chained, 1, 0.1f).OnComplete([&] {
        steps.push_back(frame());
        doomed.Kill();
        // Destroys the target of the very tween whose completion is running.
        Destroy(chained->gameObject());
        // Started from a callback: it first advances in the next frame.
        second = Tween::Float([] { return 0.0f; }, [&](float) { steps.push_back(frame()); }, 1, 0.1f);
    });
    step(10);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(doomed.IsActive());
    ASSERT_GE(steps.size(), 2u);
    // The first tween lasts 0.1 s and completes in frame 6. The tween it starts does not write in
    // that frame; its setter first runs in frame 7 and, six frames being its length, last in frame
    // 12.
    EXPECT_EQ(steps[0], 6);
    EXPECT_EQ(steps[1], 7);
    EXPECT_TRUE(second.IsActive());
    step(2);  // frames 7 to 12
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(steps.back(), 12);

    // Killing everything from inside a completion, its own tween included.
    Transform* u = make("U");
    int done = 0;
    Tween::MoveX(u, 1, 0.1f).OnComplete([&] {
        ++done;
        Tween::KillAll();
    });
    TweenHandle later = Tween::MoveY(u, 1, 1);
    step(6);
    // Clearing the running set in the middle of a completion must not lead to a second call of
    // that completion.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ABootDropsEveryTweenAndTheStageRunsAgain) {
    Transform* t = make();
    int done = 0;
    Tween::MoveX(t, 1, 1).OnComplete([&] { ++done; });
    // Boots again while a tween is running. The old transform is not touched afterwards; a fresh
    // one is made in the new scene.
    Runtime::Boot({.manualClock = true});
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Transform* fresh = make();
    Tween::MoveX(fresh, 2, 0.5f);
    // Half a second of frames, enough for the new tween to finish, which shows that tweens advance
    // again after the boot.
    step(30);
    EXPECT_EQ(fresh->position().x, 2.0f);
    EXPECT_EQ(done, 0);
}
