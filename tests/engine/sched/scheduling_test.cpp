// Invokes keyed by operation, and coroutines with their stop rules.
#include "engine/core/engine.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::SceneFixture;

namespace {
// Plain counters; the member function pointers of these methods are the keys by which invokes are
// cancelled and queried.
class Timers : public Component {
public:
    int pings = 0, pongs = 0, ticks = 0;
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
    void Tick() { ++ticks; }
};

// Records each point its coroutines reach, so a test can tell from the last entry which wait is
// currently holding them.
class Sequencer : public Component {
public:
    std::vector<std::string> steps;
    bool gate = false;
    Coroutine Inner() {
        steps.push_back("inner-start");
        co_await WaitForSeconds{0.5f};
        steps.push_back("inner-end");
    }
    Coroutine Outer() {
        steps.push_back("start");
        co_await NextFrame{};
        steps.push_back("next-frame");
        co_await WaitForSeconds{1.0f};
        steps.push_back("one-second");
        // Outer stays suspended until Inner has finished, including Inner's own half-second wait.
        co_await Inner();
        steps.push_back("after-inner");
        // The condition is asked again as frames pass and reads the live gate through the captured
        // this, so a test can open it from outside.
        co_await WaitUntil{[this] { return gate; }};
        steps.push_back("gate");
        co_await EndOfFrame{};
        steps.push_back("end-of-frame");
    }
    // Adds one entry per frame and has no end of its own, so if it stops, a stop rule did it.
    Coroutine Forever() {
        for (;;) {
            steps.push_back("loop");
            co_await NextFrame{};
        }
    }
};
}  // namespace

TEST(Invoke, CancelByOperationLeavesTheOthers) {
    SceneFixture f;
    auto* t = GameObject::Create("T")->AddComponent<Timers>();
    t->Invoke(&Timers::Ping, 1.0f);
    t->Invoke(&Timers::Pong, 1.0f);
    t->InvokeRepeating(&Timers::Tick, 0.5f, 0.5f);
    EXPECT_TRUE(t->IsInvoking(&Timers::Ping));
    t->CancelInvoke(&Timers::Ping);
    EXPECT_FALSE(t->IsInvoking(&Timers::Ping));
    EXPECT_TRUE(t->IsInvoking(&Timers::Pong));
    // Just over two seconds: the repeat is due at 0.5, 1.0, 1.5 and 2.0, giving four ticks, and
    // Pong runs once at 1.0.
    f.stepSeconds(2.01);
    EXPECT_EQ(t->pings, 0);
    EXPECT_EQ(t->pongs, 1);
    EXPECT_EQ(t->ticks, 4);
    EXPECT_FALSE(t->IsInvoking(&Timers::Pong)) << "a single invoke is gone once it ran";
    // Without an argument it cancels every invoke left on the component, here the repeat.
    t->CancelInvoke();
    EXPECT_FALSE(t->IsInvoking());
    f.stepSeconds(1);
    EXPECT_EQ(t->ticks, 4);
}

// The frame clock adds up 1/60 s steps and drifts a hair below whole seconds; a repeat due on
// the 60th frame still runs there, not one frame late.
TEST(Invoke, RepeatFallsOnItsFrameDespiteClockRounding) {
    SceneFixture f;
    // Starts the repeat a few frames into the run, so its due times are sums of rounded steps and
    // not round numbers.
    f.step(3);
    auto* t = GameObject::Create("T")->AddComponent<Timers>();
    t->InvokeRepeating(&Timers::Tick, 1.0f, 1.0f);
    // One frame short of 31 seconds at 60 frames each: 1859 frames give 30 ticks, and the 1860th
    // must bring the 31st.
    f.step(31 * 60 - 1);
    EXPECT_EQ(t->ticks, 30);
    f.step();
    EXPECT_EQ(t->ticks, 31);
}

TEST(Invoke, SurvivesDisableAndDeactivationButNotDestroy) {
    SceneFixture f;
    auto* o = GameObject::Create("T");
    auto* t = o->AddComponent<Timers>();
    t->InvokeRepeating(&Timers::Tick, 0.1f, 0.1f);
    t->setEnabled(false);
    o->SetActive(false);
    // Ticks fall at 0.1, 0.2, 0.3, 0.4 and 0.5 even though the component is disabled and its
    // object inactive.
    f.stepSeconds(0.55);
    EXPECT_EQ(t->ticks, 5);
    Destroy(o);
    // The step lets the destruction take effect; after it the scheduler must hold no entry for the
    // dead component.
    f.step();
    EXPECT_EQ(Scheduler::Get().pendingInvokes(), 0u);
}

TEST(Coroutines, WaitsResumeAtTheRightFrames) {
    SceneFixture f;
    auto* s = GameObject::Create("S")->AddComponent<Sequencer>();
    s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"start"})) << "runs at once up to its first wait";
    f.step();
    EXPECT_EQ(s->steps.back(), "next-frame");
    // Still short of the one-second wait, which began at the frame just stepped.
    f.stepSeconds(0.98);
    EXPECT_EQ(s->steps.back(), "next-frame");
    f.stepSeconds(0.05);
    // Passing the second adds "one-second" and starts Inner in the same frame, so Inner's first
    // entry is already the last.
    EXPECT_EQ(s->steps.back(), "inner-start");
    f.stepSeconds(0.5);
    // Inner's half second ends and Outer goes on without waiting for another frame.
    EXPECT_EQ(s->steps.back(), "after-inner");
    // The gate is still closed, so further frames must not move the coroutine on.
    f.step(3);
    EXPECT_EQ(s->steps.back(), "after-inner");
    s->gate = true;
    f.step();
    EXPECT_EQ(s->steps.back(), "end-of-frame") << "the end-of-frame wait resumes within the same frame";
    // Having run off its end, the coroutine is dropped from the scheduler, with no stop call
    // needed.
    EXPECT_EQ(Scheduler::Get().runningCoroutines(), 0u);
}

TEST(Coroutines, StopRules) {
    struct Case {
        const char* what;
        std::function<void(GameObject*, Sequencer*)> act;
        bool keepsRunning;
    };
    // Disabling the component alone lets its coroutines go on; deactivating the object or an
    // ancestor, destroying either, or stopping them ends them.
    const Case cases[] = {
        {"component disabled", [](GameObject*, Sequencer* s) { s->setEnabled(false); }, true},
        {"object deactivated", [](GameObject* o, Sequencer*) { o->SetActive(false); }, false},
        {"parent deactivated", [](GameObject* o, Sequencer*) { o->transform()->parent()->gameObject()->SetActive(false); }, false},
        {"component destroyed", [](GameObject*, Sequencer* s) { Destroy(s); }, false},
        {"object destroyed", [](GameObject* o, Sequencer*) { Destroy(o); }, false},
        {"stopped by handle", [](GameObject*, Sequencer* s) { s->StopAllCoroutines(); }, false},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so the scheduler's count covers this case's coroutine alone.
        SceneFixture f;
        auto* parent = GameObject::Create("P");
        auto* o = GameObject::Create("S", parent->transform());
        auto* s = o->AddComponent<Sequencer>();
        s->StartCoroutine(s->Forever());
        f.step(2);
        c.act(o, s);
        // Leaves frames for deferred destruction to happen and for stopped coroutines to be
        // dropped before the count is read.
        f.step(3);
        EXPECT_EQ(Scheduler::Get().runningCoroutines(), c.keepsRunning ? 1u : 0u) << c.what;
    }
}

TEST(Coroutines, RefusedOnInactiveObjectAndStoppedByHandle) {
    SceneFixture f;
    auto* o = GameObject::Create("S");
    auto* s = o->AddComponent<Sequencer>();
    o->SetActive(false);
    // Starting on an inactive object yields a handle that tests false, plus a log line; once the
    // object is active again, the same call works.
    EXPECT_FALSE(s->StartCoroutine(s->Forever()));
    EXPECT_TRUE(f.logged("inactive"));
    o->SetActive(true);
    auto h = s->StartCoroutine(s->Forever());
    f.step(2);
    EXPECT_TRUE(h.running());
    s->StopCoroutine(h);
    // Noted after the stop: two more frames must add no further "loop" entry.
    size_t loops = s->steps.size();
    f.step(2);
    EXPECT_EQ(s->steps.size(), loops);
    EXPECT_FALSE(h.running());
}
