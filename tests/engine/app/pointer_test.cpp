// A tap on an object's collider reaches its own OnPointerDown/Up through the main camera.
#include "engine/app/object_commands.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

namespace {
class Pressable : public Component {
public:
    int downs = 0, ups = 0;
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
};
// Where the primary pointer went down, frame by frame.
class PressRecorder : public Component {
public:
    // Read in Update and not through the pointer hooks, so the object that carries this needs no
    // collider; Box in the close-up test has none.
    std::vector<Vector2> at;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) at.push_back(Input::mousePosition());
    }
};
}  // namespace

TEST(Pointer, TapOnAColliderCallsItsOwnPointerHooks) {
    testing_support::SceneFixture f;
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    auto* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>();
    auto* p = box->AddComponent<Pressable>();
    // A second collider, off to the side, shows that the hook goes to the object that was hit and
    // not to every Pressable.
    auto* far = GameObject::Create("Beside");
    far->transform()->localPosition = {5, 0, 0};
    far->AddComponent<BoxCollider>();
    auto* q = far->AddComponent<Pressable>();

    ScriptDriver d;
    // Script y counts from the top, and 480 is half of the 960 pixel height, level with the box
    // that the camera faces. The wait keeps the loop stepping, because the release comes one frame
    // after the press.
    auto loaded = d.LoadText("tap 270 480\nwait 0.1\n", "tap.script");
    ASSERT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    EXPECT_EQ(p->downs, 1);
    EXPECT_EQ(p->ups, 1);
    EXPECT_EQ(q->downs, 0);
}

TEST(Pointer, TapObjectByPathNameAndNearestTag) {
    testing_support::SceneFixture f;
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    auto make = [](const char* name, Vector3 at) {
        auto* o = GameObject::Create(name);
        o->setTag("Pokemon");
        o->transform()->localPosition = at;
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Pressable>();
    };
    // This is one object whose name contains a slash. GameObject::Find would read the slash as a
    // step to a child, hence the name: selector in the script.
    auto* near = make("Near/Cat", {1, 0, 0});
    auto* far = make("Far", {-3, 0, 4});
    ScriptDriver d;
    // Near is about 10.0 units from the camera and Far about 14.3, so the tag picks Near. The
    // name: line presses Near again, which makes 2, and the plain Far line gives Far its 1.
    auto loaded = d.LoadText("tap-object tag:Pokemon\ntap-object name:Near/Cat\ntap-object Far\nwait 0.1\n", "t.script");
    ASSERT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    EXPECT_FALSE(d.failed()) << d.failure();
    EXPECT_EQ(near->downs, 2);
    EXPECT_EQ(far->downs, 1);
    ScriptDriver bad;
    // Loading succeeds although no such object exists: the selector is looked up when the line
    // runs, so the failure shows up in the driver and not in the load result.
    ASSERT_TRUE(bad.LoadText("tap-object Nobody\n", "b.script"));
    while (bad.BeforeFrame(out)) f.step();
    EXPECT_EQ(bad.failure(), "b.script:1: tap-object: no active object 'Nobody'");
}

TEST(Pointer, TapObjectGoesThroughTheCameraDrawnLastWhileTheMainCameraIsOff) {
    testing_support::SceneFixture f;
    auto* main = GameObject::Create("Main Camera");
    main->setTag("MainCamera");
    main->transform()->localPosition = {0, 0, -10};
    main->AddComponent<Camera>();
    // With the tagged camera inactive, the tap has to find its screen point through another active
    // camera.
    main->SetActive(false);
    // A close-up camera beside the object, looking at it from an angle.
    auto* closeUp = GameObject::Create("CloseUp");
    closeUp->transform()->localPosition = {6, 3, -4};
    // LookAt turns the camera from where it stands, so its position has to be set first. The
    // target is the point where Box is placed below.
    closeUp->transform()->LookAt(Vector3{1, 0, 0});
    auto* closeUpCam = closeUp->AddComponent<Camera>();
    auto* box = GameObject::Create("Box");
    box->transform()->localPosition = {1, 0, 0};
    auto* presses = box->AddComponent<PressRecorder>();

    ScriptDriver d;
    ASSERT_TRUE(d.LoadText("tap-object Box\nwait 0.1\n", "t.script"));
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    EXPECT_FALSE(d.failed()) << d.failure();
    ASSERT_EQ(presses->at.size(), 1u);
    // Computing this after the run is fine because neither the camera nor the box has moved since
    // the tap.
    const Vector3 expected = closeUpCam->WorldToScreenPoint(box->transform()->position());
    EXPECT_NEAR(presses->at[0].x, expected.x, 0.01f);
    EXPECT_NEAR(presses->at[0].y, expected.y, 0.01f);

    // Now no camera is active, so the object cannot be turned into a screen point and the command
    // fails by name.
    closeUp->SetActive(false);
    ScriptDriver none;
    ASSERT_TRUE(none.LoadText("tap-object Box\n", "n.script"));
    while (none.BeforeFrame(out)) f.step();
    EXPECT_EQ(none.failure(), "n.script:1: tap-object: no camera");
}

namespace {
// Records where the pointer was pressed, moved and released, in input pixels.
class Flickable : public Component {
public:
    // The -1 values mean that the hook has not run yet; a real press gives positions and frame
    // numbers from 0 up.
    Vector2 down{-1, -1}, up{-1, -1};
    int downFrame = -1, upFrame = -1;
    void OnPointerDown() override {
        down = Input::mousePosition();
        downFrame = static_cast<int>(Time::frameCount());
    }
    void OnPointerUp() override {
        up = Input::mousePosition();
        upFrame = static_cast<int>(Time::frameCount());
    }
};
}  // namespace

TEST(Pointer, SwipeFromStartsOnTheObjectAndMovesDownTheScreenForPositiveDy) {
    testing_support::SceneFixture f;
    auto* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>();
    auto* ball = GameObject::Create("Ball");
    ball->transform()->localPosition = {1, -2, 0};
    ball->AddComponent<SphereCollider>();
    auto* flick = ball->AddComponent<Flickable>();
    Vector3 at = cam->GetComponent<Camera>()->WorldToScreenPoint(ball->transform()->position());

    // The ball is found by its component's class name; dy = -300 moves up the screen.
    ScriptDriver d;
    // Script dy counts down the screen while input y counts up, so -300 ends at at.y + 300. At 60
    // frames a second, 0.25 s is 15 frames of movement.
    ASSERT_TRUE(d.LoadText("swipe-from component:Flickable 40 -300 0.25\nwait 0.1\n", "s.script"));
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    EXPECT_FALSE(d.failed()) << d.failure();
    EXPECT_NEAR(flick->down.x, at.x, 0.5f);
    EXPECT_NEAR(flick->down.y, at.y, 0.5f);
    EXPECT_NEAR(flick->up.x, at.x + 40, 0.5f);
    EXPECT_NEAR(flick->up.y, at.y + 300, 0.5f);  // input y runs up
    EXPECT_EQ(flick->upFrame - flick->downFrame, 16);  // 15 frames of moving, released on the next

    // A script may be refused while loading or fail while running, and the loop accepts either, as
    // long as the message is the expected one. A selector that matches nothing only shows when its
    // line runs, for example.
    for (auto [script, failure] : std::vector<std::pair<std::string, std::string>>{
             {"swipe-from component:Nothing 0 -100 0.2\n", "x.script:1: swipe-from: no active object 'component:Nothing'"},
             {"swipe-from Ball 0 -100 0\n", "x.script:1: a swipe lasts more than 0 seconds"},
             {"swipe-from Ball 0 -100\n", "x.script:1: swipe-from takes an object, DX DY in pixels and SECONDS"}}) {
        ScriptDriver bad;
        auto loaded = bad.LoadText(script, "x.script");
        if (loaded) {
            while (bad.BeforeFrame(out)) f.step();
            EXPECT_EQ(bad.failure(), failure);
        } else {
            // rfind with position 0 matches only at the start, so this is a prefix test and the
            // load message may go on after the expected text.
            EXPECT_EQ(loaded.message().rfind(failure, 0), 0u) << loaded.message();
        }
    }
}

TEST(Pointer, ComponentSelectorTakesTheFirstActiveCarrier) {
    testing_support::SceneFixture f;
    auto* hidden = GameObject::Create("Hidden");
    hidden->AddComponent<Flickable>();
    hidden->SetActive(false);
    auto* shown = GameObject::Create("Shown");
    shown->AddComponent<Flickable>();
    // Hidden was made first and carries the component too, but it is inactive and is passed over.
    // A class that nothing carries gives null, not an error.
    EXPECT_EQ(FindObjectForScript("component:Flickable"), shown);
    EXPECT_EQ(FindObjectForScript("component:Camera"), nullptr);
}
