// A tap on an object's collider reaches its own OnPointerDown/Up through the main camera.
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
