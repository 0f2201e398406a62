// When tweens advance, end, and call back: frames on the manual clock are exactly 1/60 s.
#include "tween_fixture.h"

using namespace engine;

TEST_F(TweenTest, MoveEndsExactlyOnItsLastFrameAndCallsBackOnceThere) {
    Transform* t = make();
    // These starts have no exact binary form, so the exact comparison at the end holds only if the
    // last frame lands on the target itself, free of rounding left over from interpolation.
    t->setPosition({0.1f, 0.2f, 0.3f});
    int calls = 0;
    long calledAt = -1;
    Vector3 seenInCallback{};
    TweenHandle h = Tween::Move(t, {1, 2, 3}, 0.5f).OnComplete([&] {
        ++calls;
        calledAt = frame();
        seenInCallback = t->position();
    });
    // 0.5 s is 30 frames. Stopping at 29 and then taking one more pins the end to a single frame.
    step(29);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_NE(t->position(), Vector3(1, 2, 3));
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(t->position(), Vector3(1, 2, 3));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledAt, 30);
    // The final value is written before OnComplete runs, so a callback may rely on the target
    // being in place.
    EXPECT_EQ(seenInCallback, Vector3(1, 2, 3));
    EXPECT_FALSE(h.IsActive());
    step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->position(), Vector3(1, 2, 3));
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValueIsReadWhenTheDelayEnds) {
    Transform* t = make();
    Tween::MoveX(t, 10, 1.0f).SetDelay(0.5f);
    t->setPosition({2, 0, 0});  // moved before the delay ends: the tween starts from here
    // Uses up the 0.5 s delay exactly: 30 frames have passed and x has not moved yet.
    step(30);
    EXPECT_EQ(t->position().x, 2.0f);
    step(30);  // half of the tween
    // OutQuad half way is 1 - 0.5 * 0.5 = 0.75, applied to the distance of 8 from the start at 2,
    // which gives 8. A start read at creation would have been 0 and given 7.5.
    EXPECT_NEAR(t->position().x, 2 + 8 * 0.75f, 1e-3f);
    step(29);
    EXPECT_LT(t->position().x, 10.0f);
    step(1);
    EXPECT_EQ(t->position().x, 10.0f);
}

TEST_F(TweenTest, DelayAndDurationAddUpToTheCompletionFrame) {
    Transform* t = make();
    long doneAt = -1, startedAt = -1;
    Tween::Move(t, {0, 5, 0}, 0.5f)
        .SetDelay(0.2f)
        .SetEase(Ease::Linear)
        .OnStart([&] { startedAt = frame(); })
        .OnComplete([&] { doneAt = frame(); });
    // The 0.2 s delay is 12 frames, so after 11 neither the callback nor the movement has begun.
    step(11);
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));
    EXPECT_EQ(startedAt, -1);
    step(1);
    EXPECT_EQ(startedAt, 12);
    step(30);
    // 12 frames of delay plus 30 of movement.
    EXPECT_EQ(doneAt, 42);
    EXPECT_EQ(t->position(), Vector3(0, 5, 0));
}

TEST_F(TweenTest, SpeedBasedDurationFollowsTheDistanceAtStart) {
    Transform* t = make();
    t->setPosition({0, 0, 0});
    // 3 units at 6 units per second: half a second.
    TweenHandle h = Tween::Move(t, {0, 0, 3}, 6.0f).SetSpeedBased().SetEase(Ease::Linear);
    long doneAt = -1;
    // Added through the handle after creation, which works because no frame has run yet.
    h.OnComplete([&] { doneAt = frame(); });
    step(1);
    // Read after the first frame, since the duration depends on the distance from the start value,
    // and that is only read when the tween starts.
    EXPECT_FLOAT_EQ(h.Duration(), 0.5f);
    EXPECT_NEAR(t->position().z, 6.0f / 60, 1e-5f);
    step(29);
    EXPECT_EQ(doneAt, 30);
    EXPECT_EQ(t->position(), Vector3(0, 0, 3));

    float alpha = 1;
    long fadedAt = -1;
    // The last argument is a speed here: a distance of 1 at 1 per second takes 60 frames. Created
    // after frame 30, the fade therefore ends in frame 90.
    Tween::Float([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f)
        .SetSpeedBased()
        .OnComplete([&] { fadedAt = frame(); });
    step(60);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(fadedAt, 90);
}

TEST_F(TweenTest, ZeroDurationEndsInTheNextStepAndNegativeIsTreatedAsZero) {
    Transform* t = make();
    int calls = 0;
    Tween::Scale(t, 2.0f, 0.0f).OnComplete([&] { ++calls; });
    Tween::Move(t, {4, 4, 4}, -1.0f).OnComplete([&] { ++calls; });
    // One step is enough for both tweens to write their end values and call back.
    step(1);
    EXPECT_EQ(t->localScale, Vector3(2, 2, 2));
    EXPECT_EQ(t->position(), Vector3(4, 4, 4));
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    Transform* t = make();
    Time::setTimeScale(0);
    TweenHandle scaled = Tween::MoveX(t, 5, 0.5f);
    float v = 0;
    // SetUpdate(true) makes the tween follow unscaled time, so it finishes in 30 frames although
    // the time scale is 0.
    Tween::Float([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).SetUpdate(true);
    step(30);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(t->position().x, 0.0f);
    // With a scale of 0 the other tween has gained no time. It stays alive and needs its full 30
    // frames once the scale is back at 1.
    EXPECT_TRUE(scaled.IsPlaying());
    Time::setTimeScale(1);
    step(30);
    EXPECT_EQ(t->position().x, 5.0f);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndCompleteAfterTheLastLoop) {
    Transform* t = make();
    int steps = 0, done = 0;
    TweenHandle h = Tween::MoveX(t, 6, 0.5f)
                        .SetEase(Ease::Linear)
                        .SetLoops(3, LoopType::Restart)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++done; });
    // Each loop is 30 frames: 45 is the first loop plus 15 frames, so x is back at half of 6. The
    // three loops end at frame 90, which is 45 + 44 + 1.
    step(45);  // half way through the second loop
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(h.CompletedLoops(), 1);
    EXPECT_NEAR(t->position().x, 3.0f, 1e-3f);
    step(44);
    EXPECT_EQ(done, 0);
    step(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(steps, 2);  // the last loop completes the tween instead
    EXPECT_EQ(t->position().x, 6.0f);
}

TEST_F(TweenTest, YoyoLoopsPlayBackwardsAndAnEvenCountEndsAtTheStart) {
    Transform* t = make();
    t->setPosition({1, 0, 0});
    int done = 0;
    Tween::MoveX(t, 5, 0.5f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
    step(15);
    // InQuad half way is 0.5 * 0.5 = 0.25, so x is 1 + 4 * 0.25 = 2.
    EXPECT_NEAR(t->position().x, 1 + 4 * 0.25f, 1e-3f);
    step(30);  // half way back: the way back mirrors the way out in time
    // Easing the way back afresh from 5 to 1 would give 5 - 4 * 0.25 = 4 here; the mirrored curve
    // gives 2 again.
    EXPECT_NEAR(t->position().x, 1 + 4 * 0.25f, 1e-3f);
    step(14);
    EXPECT_EQ(done, 0);
    step(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t->position().x, 1.0f);
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteUntilKilled) {
    Transform* t = make();
    int done = 0, steps = 0;
    TweenHandle h = Tween::Scale(t, 2.0f, 0.25f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++done; });
    step(600);
    EXPECT_TRUE(h.IsPlaying());
    // 600 frames at 15 per loop make 40 loops. Each one reports a step, as no loop is the last.
    EXPECT_EQ(steps, 40);
    EXPECT_EQ(done, 0);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, BadLoopCountsAndDelaysAreRefusedWithALogLine) {
    Transform* t = make();
    size_t mark = Log::Count();
    int done = 0;
    // The refused values leave the tween usable: it plays once without delay and completes after
    // its 6 frames.
    Tween::MoveX(t, 1, 0.1f).SetLoops(0).SetDelay(-2).OnComplete([&] { ++done; });
    EXPECT_TRUE(Log::Contains("loop count 0", mark));
    EXPECT_TRUE(Log::Contains("delay -2", mark));
    step(6);
    EXPECT_EQ(done, 1);
}
