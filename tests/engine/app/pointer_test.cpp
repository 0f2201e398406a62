// A tap on an object's collider reaches its own OnPointerDown/Up through the main camera.
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/script/script_driver.h"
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
    auto* far = GameObject::Create("Beside");
    far->transform()->localPosition = {5, 0, 0};
    far->AddComponent<BoxCollider>();
    auto* q = far->AddComponent<Pressable>();

    ScriptDriver d;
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
    auto* near = make("Near/Cat", {1, 0, 0});
    auto* far = make("Far", {-3, 0, 4});
    ScriptDriver d;
    auto loaded = d.LoadText("tap-object tag:Pokemon\ntap-object name:Near/Cat\ntap-object Far\nwait 0.1\n", "t.script");
    ASSERT_TRUE(loaded) << loaded.message();
    std::ostringstream out;
    while (d.BeforeFrame(out)) f.step();
    EXPECT_FALSE(d.failed()) << d.failure();
    EXPECT_EQ(near->downs, 2);
    EXPECT_EQ(far->downs, 1);
    ScriptDriver bad;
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
    main->SetActive(false);
    // A close-up camera beside the object, looking at it from an angle.
    auto* closeUp = GameObject::Create("CloseUp");
    closeUp->transform()->localPosition = {6, 3, -4};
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
    const Vector3 expected = closeUpCam->WorldToScreenPoint(box->transform()->position());
    EXPECT_NEAR(presses->at[0].x, expected.x, 0.01f);
    EXPECT_NEAR(presses->at[0].y, expected.y, 0.01f);

    closeUp->SetActive(false);
    ScriptDriver none;
    ASSERT_TRUE(none.LoadText("tap-object Box\n", "n.script"));
    while (none.BeforeFrame(out)) f.step();
    EXPECT_EQ(none.failure(), "n.script:1: tap-object: no camera");
}
