/*
 * Casts rays into small scenes and checks which collider is hit, how far away and on which side.
 * The box tests share a lane along +z, whose front faces lie half a unit before the centres, and
 * narrow the result by distance, layer and enabled state. Other tests move, scale or replace a
 * shape and cast at once, without running a frame, so queries have to see such changes
 * immediately. The last test sends a press through the same kind of ray and pairs it with a
 * release that takes no ray.
 */
#include "physics_fixture.h"

#include "engine/log/log.h"

namespace physics_test {
namespace {

using Raycasts = PhysicsFixture;

// Three unit boxes ahead on +z at 5, 10 and 15, and a trigger in front of them all.
struct Lane {
    BoxCollider* near_;
    BoxCollider* mid;
    BoxCollider* far_;
    BoxCollider* trigger;
    Lane() {
        near_ = box("Near", {0, 0, 5}, {1, 1, 1});
        mid = box("Mid", {0, 0, 10}, {1, 1, 1});
        far_ = box("Far", {0, 0, 15}, {1, 1, 1});
        // Spans z = 0.5 to 3.5, so a ray from the origin starts outside it and has to cross it to
        // reach the boxes.
        trigger = box("Zone", {0, 0, 2}, {3, 3, 3}, true);
    }
};

TEST_F(Raycasts, NearestSolidColliderWinsAndTriggersAreIgnored) {
    Lane lane;
    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must still come out in world units, 4.5,
    // and not as 2.25 multiples of the vector.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 2}), hit));
    EXPECT_EQ(hit.collider.get(), lane.near_);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform.get(), lane.near_->transform());

    // The hits are expected in order from near to far, which the indexes below rely on.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider.get(), lane.near_);
    EXPECT_EQ(all[1].collider.get(), lane.mid);
    EXPECT_EQ(all[2].collider.get(), lane.far_);
}

TEST_F(Raycasts, DistanceLayersAndDisabledCollidersLimitTheHits) {
    Lane lane;
    RaycastHit hit;
    // The first solid face is at 4.5, just out of reach. With 12 the faces at 4.5 and 9.5 are hit
    // and the one at 14.5 is not.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 12.0f).size(), 2u);

    lane.near_->gameObject()->layer = 8;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, ~(1 << 8)));
    EXPECT_EQ(hit.collider.get(), lane.mid);
    // No mask is passed to the next cast, so it is the default mask that has to leave out layer 2.
    lane.near_->gameObject()->layer = 2;  // "Ignore Raycast"
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), lane.mid);

    // Near is still on layer 2, so with Mid disabled the ray goes on to Far.
    lane.mid->setEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), lane.far_);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit)) << "no direction, no hit";
}

TEST_F(Raycasts, CollidersFollowTheirTransformAndWorldScale) {
    BoxCollider* b = box("Crate", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    b->transform()->setPosition({0, 0, 20});  // a static collider moved by its Transform
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);

    GameObject* parent = object("Big", {0, 0, 0});
    // Scaled before the child exists: the child is then placed at world z = 20. Scaling afterwards
    // would push it out to 80.
    parent->transform()->localScale = {4, 4, 4};
    GameObject* child = object("Part", {0, 0, 20}, parent->transform());
    auto* sphere = child->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    sphere->center = {0, 0, -1};  // local units: 4 world units nearer
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.get(), sphere);
    // The parent's scale turns the centre offset of 1 into 4 and the radius of 0.5 into 2, so the
    // surface is at 14, in front of the crate at 19.5.
    EXPECT_NEAR(hit.distance, 20 - 4 - 2, 1e-2f);
}

TEST_F(Raycasts, MeshCollidersAreHitOnTheirTriangles) {
    GameObject* o = object("Slab", {0, 0, 0});
    auto* mesh = o->AddComponent<MeshCollider>();
    // Two triangles that form a 10 by 10 square at y = 0; the ray at x = 7 further down passes
    // beside it.
    ASSERT_TRUE(mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), mesh);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    // The sign is dropped, so the check does not depend on which way the triangles face.
    EXPECT_NEAR(std::abs(hit.normal.y), 1, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({7, 10, 1}, {0, -1, 0}, hit));

    // Two indices do not make a triangle. In the next call the count is right, but index 3 points
    // past the single vertex.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0}));
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 0, 3}));
    EXPECT_TRUE(Log::Contains("outside the 1 vertices"));
    EXPECT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, hit)) << "a refused mesh keeps the old one";
}

TEST_F(Raycasts, PointerPressAndReleaseReachThePressedObject) {
    struct Pressable : Component {
        int downs = 0, ups = 0;
        void OnPointerDown() override { ++downs; }
        void OnPointerUp() override { ++ups; }
    };
    BoxCollider* b = box("Button", {0, 0, 5}, {1, 1, 1});
    auto* p = b->gameObject()->AddComponent<Pressable>();
    EXPECT_EQ(Physics::PointerDown(Ray({0, 0, 0}, {0, 0, 1})), b->gameObject());
    EXPECT_EQ(p->downs, 1);
    Physics::PointerUp();
    EXPECT_EQ(p->ups, 1);

    // The box reaches x = 0.5, so a ray at x = 3 misses and leaves no pressed object for the
    // release.
    EXPECT_EQ(Physics::PointerDown(Ray({3, 0, 0}, {0, 0, 1})), nullptr);
    Physics::PointerUp();
    EXPECT_EQ(p->downs, 1);
    EXPECT_EQ(p->ups, 1) << "a release after a miss goes nowhere";

    Physics::PointerDown(Ray({0, 0, 0}, {0, 0, 1}));
    Destroy(b->gameObject());
    step(1);
    Physics::PointerUp();  // the pressed object is gone: nothing to call
}

}  // namespace
}  // namespace physics_test
