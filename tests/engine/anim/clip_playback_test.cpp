/*
 * Checks what clips do to the objects they animate: poses written through keys and curves, blends
 * between two states, and events called on components. Each test builds its objects and clips,
 * puts the clips into a controller, assigns it to an Animator and lets manual clock time pass
 * before reading transforms or counters. Key and curve times are seconds, whereas event times are
 * shares of the clip from 0 to 1. Component methods are exposed by name first, and clip events
 * then refer to them by that name.
 */
#include "anim_fixture.h"

#include "engine/log/log.h"
#include "engine/math/mathf.h"

namespace anim_test {
namespace {

using ClipPlayback = AnimFixture;

// A body with an arm; Rest holds the arm down, Wave lifts it and raises the hand.
struct Waver {
    // These initializers depend on their order: the arm needs the body as its parent, the hand
    // needs the arm, and the animator sits on the body. The clip paths "Arm" and "Arm/Hand" start
    // from that body.
    GameObject* body = GameObject::Create("Body");
    Transform* arm = GameObject::Create("Arm", body->transform())->transform();
    Transform* hand = GameObject::Create("Hand", arm)->transform();
    Animator* animator = body->AddComponent<Animator>();

    Waver() {
        // Rest has no keys for the hand, so this is the value the hand blends from and later
        // returns to. It has to be set before the controller is assigned and frames run.
        hand->localPosition = {0, -1, 0};
        auto rest = std::make_shared<AnimationClip>("Rest", 1);
        // A single key holds its value for the whole clip, which makes each state a fixed pose and
        // the blend easy to calculate.
        rest->AddEulerKeys("Arm", {{0, {0, 0, 0}}});
        auto wave = std::make_shared<AnimationClip>("Wave", 1);
        wave->AddEulerKeys("Arm", {{0, {0, 0, 90}}});
        wave->AddPositionKeys("Arm/Hand", {{0, {0, 1, 0}}});
        auto c = std::make_shared<AnimatorController>();
        c->AddBool("wave");
        // No default state is named, so playback begins in Rest, the first state added.
        c->AddState("Rest", rest);
        c->AddState("Wave", wave);
        c->AddTransition("Rest", "Wave").If("wave").Duration(0.5f);
        c->AddTransition("Wave", "Rest").IfNot("wave").Duration(0.5f);
        animator->SetController(c);
    }
    float armAngle() const { return Quat::Angle(arm->localRotation, Quat::Identity()); }
};

TEST_F(ClipPlayback, CrossFadeBlendsIntoTheTargetPose) {
    Waver w;
    step(2);
    EXPECT_NEAR(w.armAngle(), 0, 1e-3f);
    w.animator->SetBool("wave", true);
    step(1);  // the transition starts: no time of it has passed yet
    ASSERT_TRUE(w.animator->IsInTransition(0));
    // Half of the 0.5 s blend: the arm is midway between 0 and 90 degrees, and the hand midway
    // between its own -1 and Wave's 1, so at 0.
    seconds(0.25f);
    EXPECT_NEAR(w.armAngle(), 45, 1.0f);
    EXPECT_NEAR(w.hand->localPosition.y, 0, 0.05f);
    seconds(0.3f);
    EXPECT_FALSE(w.animator->IsInTransition(0));
    EXPECT_TRUE(w.animator->GetCurrentAnimatorStateInfo(0).IsName("Wave"));
    EXPECT_NEAR(w.armAngle(), 90, 1e-3f);
    EXPECT_NEAR(w.hand->localPosition.y, 1, 1e-5f);

    // Back to Rest, which leaves the hand alone: it returns to where it was before any clip.
    w.animator->SetBool("wave", false);
    seconds(1);
    EXPECT_NEAR(w.armAngle(), 0, 1e-3f);
    EXPECT_NEAR(w.hand->localPosition.y, -1, 1e-5f);
}

TEST_F(ClipPlayback, KeyframesInterpolateAndCurvesFollowTime) {
    auto clip = std::make_shared<AnimationClip>("Hop", 2, false);
    // An empty path means the object that carries the animator. The keys must be put in time order
    // for the height to rise from 0 to 2 during the first second.
    clip->AddPositionKeys("", {{1, {0, 2, 0}}, {0, {0, 0, 0}}});  // out of order on purpose
    // The curve receives seconds, not a share of the clip: at 0.5 s it gives 45 degrees, where a
    // share of 0.25 would give 22.5.
    clip->AddRotationCurve("Tail", [](float t) { return Quat::Euler(0, 90 * t, 0); });
    clip->AddScaleCurve("Tail", [](float t) { return Vector3{1 + t, 1, 1}; });
    GameObject* cat = GameObject::Create("Cat");
    Transform* tail = GameObject::Create("Tail", cat->transform())->transform();
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Hop", clip);
    cat->AddComponent<Animator>()->SetController(c);
    seconds(0.5f);
    EXPECT_NEAR(cat->transform()->localPosition.y, 1, 0.01f);
    EXPECT_NEAR(tail->localEulerAngles().y, 45, 0.5f);
    seconds(1);
    EXPECT_NEAR(cat->transform()->localPosition.y, 2, 1e-5f) << "held after the last key";
    // That makes 2.5 s in all, but time stops at the clip's 2 s: 90 * 2 = 180 degrees, and a scale
    // of 1 + 2 = 3.
    seconds(1);
    EXPECT_NEAR(tail->localEulerAngles().y, 180, 0.5f) << "a clip that does not loop stops at its end";
    EXPECT_NEAR(tail->localScale.x, 3, 1e-4f);
}

// Counts the clip events it exposes.
class Steps : public Component {
public:
    int steps = 0, loops = 0, releases = 0;
    void OnStep() { ++steps; }
    void OnLoop() { ++loops; }
    void OnThrowRelease() { ++releases; }
};

TEST_F(ClipPlayback, EventsAreCalledOncePerPassOnTheAnimatedObject) {
    // An event carries only a name; this ties the name to a method of a component type, to be
    // looked up on the animated object.
    AnimationEvents::Expose("OnStep", &Steps::OnStep);
    AnimationEvents::Expose("OnLoop", &Steps::OnLoop);
    AnimationEvents::Expose("OnThrowRelease", &Steps::OnThrowRelease);
    auto walk = std::make_shared<AnimationClip>("Walk", 1);
    walk->AddEvent(0.5f, "OnStep").AddEvent(0, "OnLoop");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Walk", walk);
    c->AddState("Throw", std::make_shared<AnimationClip>("Throw", 0.5f, false));
    GameObject* o = GameObject::Create("Walker");
    auto* steps = o->AddComponent<Steps>();
    auto* animator = o->AddComponent<Animator>();
    animator->SetController(c);
    // 0.6 of a 0.5 s clip is 0.3 s. The result tells whether the controller knows the name, so
    // "Fly" gives false.
    ASSERT_TRUE(animator->AddEvent("Throw", 0.6f, "OnThrowRelease"));
    EXPECT_FALSE(animator->AddEvent("Fly", 0.5f, "OnThrowRelease"));

    // OnStep falls at 0.5, 1.5 and 2.5 s. The extra quarter second keeps the end clear of an event
    // time, where one frame would change the count.
    seconds(3.25f);
    EXPECT_EQ(steps->steps, 3);
    EXPECT_EQ(steps->loops, 4);  // at 0, 1, 2 and 3 s

    steps->setEnabled(false);  // a disabled component still hears its clip, as in the classic engine
    animator->Play("Throw");
    seconds(2);
    EXPECT_EQ(steps->releases, 1) << "a clip that does not loop passes once";

    // The controller shares this clip, so an event added after it was assigned is still played. It
    // falls at 0.25 s, within the half second that follows.
    walk->AddEvent(0.25f, "OnNothing");
    animator->Play("Walk");
    seconds(0.5f);
    EXPECT_TRUE(Log::Contains("Animation event 'OnNothing' on 'Walker' has no receiver"));
    walk->AddEvent(1.5f, "OnLate");
    // OnStep, OnLoop and OnNothing; the event outside the range is logged and not stored.
    EXPECT_EQ(walk->events().size(), 3u);
    EXPECT_TRUE(Log::Contains("event 'OnLate' at 1.5 is outside 0..1"));
}

TEST_F(ClipPlayback, AnEventHandlerMayDestroyTheAnimatedObject) {
    class Vanish : public Component {
    public:
        void Gone() { Destroy(gameObject()); }
    };
    AnimationEvents::Expose("Gone", &Vanish::Gone);
    auto clip = std::make_shared<AnimationClip>("Fade", 0.2f);
    clip->AddEvent(0.5f, "Gone");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Fade", clip);
    GameObject* o = GameObject::Create("Ghost");
    o->AddComponent<Vanish>();
    o->AddComponent<Animator>()->SetController(c);
    // A Ref turns false once its object is destroyed, whereas the plain pointer `o` must not be
    // used after that.
    Ref<GameObject> ref = o;
    // The event comes at 0.1 s, so many frames follow the destruction and would show an animator
    // that went on using its object.
    seconds(0.5f);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace anim_test
