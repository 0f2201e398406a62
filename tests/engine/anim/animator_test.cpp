/*
 * Drives an animator's state machine frame by frame on the manual clock and checks which state it
 * is in, how far that state has run and what was logged. Most tests build a Figure, whose
 * controller records state changes in `calls`, then set parameters, let frames pass and read the
 * state of layer 0. Parameters take effect when a frame runs, while Play, assigning a controller
 * and reactivating the object are checked without a frame in between. The clips move nothing, so
 * only their length and looping matter here.
 */
#include "anim_fixture.h"

#include "engine/log/log.h"

namespace anim_test {
namespace {

using Animators = AnimFixture;

// The clip has no keys or curves: it gives a state a duration and nothing to pose.
std::shared_ptr<AnimationClip> still(const std::string& name, float length = 1, bool loop = true) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// Idle, Walk and two idle variants behind "aniKind", and a Jump behind the trigger "jump".
struct Figure {
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("Figure");
    std::vector<std::string> calls;
    Animator* animator = nullptr;

    // Must run inside a test body, since it creates a GameObject in the fixture's scene. Walk,
    // IdleA and IdleB can be reached from any state by number, but the way back to Idle is a
    // transition of their own for `aniKind` 1. That is also the parameter's default, so a new
    // figure rests in Idle.
    Figure() {
        auto& c = *controller;
        c.AddInt("aniKind", 1).AddTrigger("jump");
        for (const char* s : {"Idle", "Walk", "IdleA", "IdleB"}) state(s, still(s));
        state("Jump", still("JumpClip", 0.5f, false));
        c.AddAnyStateTransition("Walk").Equals("aniKind", 2).Duration(0.1f);
        c.AddAnyStateTransition("IdleA").Equals("aniKind", 4);
        c.AddAnyStateTransition("IdleB").Equals("aniKind", 5);
        for (const char* s : {"Walk", "IdleA", "IdleB"}) c.AddTransition(s, "Idle").Equals("aniKind", 1).Duration(0.1f);
        c.AddTransition("Idle", "Jump").If("jump");
        c.AddTransition("Jump", "Jump").If("jump");  // would loop if the trigger stayed set
        // Exit time is a share of the clip: 1 means the end of JumpClip, 0.5 s after the jump
        // began.
        c.AddTransition("Jump", "Idle").ExitTime(1);
        c.SetDefaultState("Idle");
        animator = GameObject::Create("Figure")->AddComponent<Animator>();
        animator->SetController(controller);
    }
    void state(const std::string& name, std::shared_ptr<AnimationClip> clip) {
        AnimatorState& s = controller->AddState(name, std::move(clip));
        // The hooks hold `this`, so a Figure has to stay where it was built; a copy's controller
        // would still write to the first one's `calls`.
        s.onEnter = [this, name](Animator&, const AnimatorStateInfo& i) {
            EXPECT_TRUE(i.IsName(name));
            calls.push_back("enter " + name);
        };
        s.onExit = [this, name](Animator&, const AnimatorStateInfo&) { calls.push_back("exit " + name); };
    }
    std::string current() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
};

TEST_F(Animators, TriggerFiresOneTransitionAndIsConsumed) {
    Figure f;
    step(2);
    ASSERT_EQ(f.current(), "Idle");
    f.animator->SetTrigger("jump");
    EXPECT_TRUE(f.animator->GetBool("jump"));
    step(1);
    EXPECT_EQ(f.current(), "Jump");
    EXPECT_FALSE(f.animator->GetBool("jump"));
    // Ten frames end well before the 0.5 s jump does, so leaving Jump here could only come from a
    // trigger that was still set.
    step(10);
    EXPECT_EQ(f.current(), "Jump");
    // The state name alone would not show a Jump that restarted itself; that would add another
    // "exit Jump" and "enter Jump" to this list.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"enter Idle", "exit Idle", "enter Jump"}));

    // Set and reset before a frame: nothing fires.
    seconds(0.5f);
    // The jump has run out by now. The figure has to be back in Idle for the next check to mean
    // anything, as Idle is where "jump" leads to Jump.
    ASSERT_EQ(f.current(), "Idle");
    f.animator->SetTrigger("jump");
    f.animator->ResetTrigger("jump");
    step(5);
    EXPECT_EQ(f.current(), "Idle");
}

TEST_F(Animators, NonLoopingStateLeavesAtItsExitTime) {
    Figure f;
    step(1);
    f.animator->SetTrigger("jump");
    step(1);
    ASSERT_EQ(f.current(), "Jump");
    seconds(0.25f);
    AnimatorStateInfo info = f.animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Jump"));
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);  // 0.25 s of a 0.5 s clip
    EXPECT_FALSE(info.loop);
    // Together with the first quarter second this reaches 0.5 s, a normalized time of 1, which
    // already satisfies ExitTime(1).
    seconds(0.25f);
    EXPECT_EQ(f.current(), "Idle");
}

TEST_F(Animators, IntegerParameterPicksTheStateAndDoesNotRestartIt) {
    Figure f;
    struct Case {
        int aniKind;
        const char* state;
    };
    // The order matters: 2, 4 and 5 go from one variant straight to the next through the any-state
    // transitions, 1 uses the way back to Idle, and the final 2 enters Walk a second time. Half a
    // second per case outlasts the 0.1 s blends.
    for (Case c : {Case{2, "Walk"}, Case{4, "IdleA"}, Case{5, "IdleB"}, Case{1, "Idle"}, Case{2, "Walk"}}) {
        f.animator->SetInteger("aniKind", c.aniKind);
        seconds(0.5f);
        EXPECT_EQ(f.current(), c.state) << c.aniKind;
        EXPECT_EQ(f.animator->GetInteger("aniKind"), c.aniKind);
    }
    // Still 2: the walk keeps playing instead of starting over every frame.
    EXPECT_GT(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.35f);
}

TEST_F(Animators, PlayJumpsAtOnceAndUnknownNamesAreLogged) {
    Figure f;
    step(1);
    f.animator->Play("IdleB", 0, 0.5f);
    // No frame has run since Play, so the change of state and the start time of 0.5 must already
    // be visible.
    EXPECT_EQ(f.current(), "IdleB");
    EXPECT_FLOAT_EQ(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    f.animator->Play("Nope");
    EXPECT_TRUE(Log::Contains("Play of unknown state 'Nope'"));
    EXPECT_EQ(f.current(), "IdleB");
    f.animator->SetInteger("puppystate", 1);
    EXPECT_TRUE(Log::Contains("parameter 'puppystate', which does not exist"));
    // `aniKind` is an integer, so the call is refused with a log line and the value keeps its
    // default of 1.
    f.animator->SetBool("aniKind", true);
    EXPECT_TRUE(Log::Contains("parameter 'aniKind', which is of another type"));
    EXPECT_EQ(f.animator->GetInteger("aniKind"), 1);
}

TEST_F(Animators, ControllerProblemsAreReportedWhenAssigned) {
    // Each transition below except the first state's own setup breaks one rule: a missing target,
    // nothing that could ever fire it, an integer comparison on a bool, and a missing source. No
    // frame is run, so the messages must be there once SetController returns.
    auto c = std::make_shared<AnimatorController>("Broken");
    c->AddBool("walk");
    c->AddState("Stand");
    c->AddTransition("Stand", "Run").If("walk");
    c->AddTransition("Stand", "Stand");
    c->AddTransition("Stand", "Stand").Equals("walk", 1);
    c->AddTransition("Sit", "Stand").If("walk");
    GameObject::Create("Cat")->AddComponent<Animator>()->SetController(c);
    EXPECT_TRUE(Log::Contains("'Stand' -> 'Run': no such state"));
    EXPECT_TRUE(Log::Contains("'Stand' -> 'Stand' has neither conditions nor exit time"));
    EXPECT_TRUE(Log::Contains("condition does not fit parameter 'walk'"));
    EXPECT_TRUE(Log::Contains("transition from unknown state 'Sit'"));
}

TEST_F(Animators, DisablingPausesAndDeactivatingStartsOver) {
    Figure f;
    f.animator->SetInteger("aniKind", 2);
    seconds(0.5f);
    const float t = f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    f.animator->setEnabled(false);
    seconds(0.5f);
    // Disabling the component freezes the state's time but keeps its state and parameters, so the
    // walk is still on when it is enabled again.
    EXPECT_FLOAT_EQ(f.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
    f.animator->setEnabled(true);
    step(1);
    EXPECT_EQ(f.current(), "Walk");

    f.animator->gameObject()->SetActive(false);
    f.animator->gameObject()->SetActive(true);
    // Toggling the object resets the animator without waiting for a frame. The parameter must fall
    // back to its default too: a leftover 2 would lead straight into Walk again.
    EXPECT_EQ(f.current(), "Idle");
    EXPECT_EQ(f.animator->GetInteger("aniKind"), 1);
}

}  // namespace
}  // namespace anim_test
