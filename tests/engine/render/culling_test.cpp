/*
 * Checks which objects a camera sees, when visibility hooks fire, and in what order things are
 * drawn. The scene tests build cameras and cubes through the fixture, change something, then call
 * step, and only after that read isVisible, the probe's counters or RenderSystem's last record.
 * The last test needs no scene and puts boxes straight against a Frustum.
 */
#include "render_fixture.h"

#include "engine/render/frustum.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>

namespace engine {
namespace {
using test::MediaFixture;

// Counts the hooks and what the renderer said at the time.
class VisibilityProbe : public Component {
public:
    int becameVisible = 0, becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

TEST(Culling, HooksFollowTheObjectOutOfAndBackIntoTheFrustum) {
    MediaFixture f;
    f.camera("Cam", {0, 0, -10});
    MeshRenderer* r = f.cube("Box", {0, 0, 0});
    // The probe sits on the renderer's own object, where the hooks arrive.
    auto* probe = r->gameObject()->AddComponent<VisibilityProbe>();
    f.step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe->becameVisible, 1);

    f.step(3);  // staying in view sends nothing more
    EXPECT_EQ(probe->becameVisible, 1);

    r->transform()->localPosition = {0, 0, -20};  // behind the camera
    f.step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(probe->becameInvisible, 1);

    r->transform()->localPosition = {200, 0, 0};  // far off to the side
    f.step();
    // The cube went from one unseen place to another, so no second hook is sent.
    EXPECT_EQ(probe->becameInvisible, 1);

    r->transform()->localPosition = {0, 0, 5};
    f.step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe->becameVisible, 2);
}

TEST(Culling, DisabledRendererInactiveObjectAndMaskedLayerAreNotSeen) {
    MediaFixture f;
    Camera* cam = f.camera("Cam", {0, 0, -10});
    MeshRenderer* a = f.cube("A", {0, 0, 0});
    auto* probe = a->gameObject()->AddComponent<VisibilityProbe>();
    f.step();
    ASSERT_TRUE(a->isVisible());

    a->setEnabled(false);
    f.step();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(probe->becameInvisible, 1);
    a->setEnabled(true);
    f.step();
    // Enabling the renderer again counts as a fresh entry into view, just as moving back does.
    EXPECT_EQ(probe->becameVisible, 2);

    a->gameObject()->SetActive(false);
    f.step();
    EXPECT_FALSE(a->isVisible());
    a->gameObject()->SetActive(true);
    f.step();
    EXPECT_TRUE(a->isVisible());

    a->gameObject()->layer = 5;
    // Bit n of the mask stands for layer n, so this shows everything but layer 5, and the mask
    // below shows layer 5 alone.
    cam->cullingMask = ~(1u << 5);
    f.step();
    EXPECT_FALSE(a->isVisible());
    cam->cullingMask = 1u << 5;
    f.step();
    EXPECT_TRUE(a->isVisible());
}

TEST(Culling, VisibleToAnyCameraAndRecordedPerCameraInDepthOrder) {
    MediaFixture f;
    Camera* front = f.camera("Front", {0, 0, -10});
    Camera* back = f.camera("Back", {0, 0, 10}, "Untagged");
    back->transform()->setEulerAngles({0, 180, 0});
    // The lower depth puts Back first in the record, although it was created second.
    back->depth = -1;
    f.cube("Near", {0, 0, -5});
    f.cube("Far", {0, 0, 5});
    // At distance 10 a 60° view reaches only about 5.8 up, so a cube at height 50 is outside both
    // cameras.
    auto* hidden = f.cube("Hidden", {0, 50, 0});
    f.step();
    EXPECT_FALSE(hidden->isVisible());
    const auto& rec = RenderSystem::lastRecord();
    ASSERT_EQ(rec.cameras.size(), 2u);
    EXPECT_EQ(rec.cameras[0].camera, "Back");
    EXPECT_EQ(rec.cameras[1].camera, "Front");
    // Opaque things draw front to back as each camera sees them.
    EXPECT_EQ(rec.cameras[0].drawn, (std::vector<std::string>{"Far", "Near"}));
    // Near is 5 away from Front and Far is 15; for Back, facing the other way from z = 10, the
    // distances swap.
    EXPECT_EQ(rec.cameras[1].drawn, (std::vector<std::string>{"Near", "Far"}));
    front->setEnabled(false);
    f.step();
    EXPECT_EQ(RenderSystem::lastRecord().cameras.size(), 1u);
}

TEST(Culling, TransparentQueueDrawsAfterOpaqueBackToFront) {
    MediaFixture f;
    f.camera("Cam", {0, 0, -10});
    auto glassNear = f.cube("GlassNear", {0, 0, -2});
    auto glassFar = f.cube("GlassFar", {0, 0, 4});
    f.cube("Solid", {0, 0, 8});
    for (auto* g : {glassNear, glassFar}) g->material()->renderQueue = RenderQueue::Transparent;
    f.step();
    // Solid is the farthest at 18 yet comes first, since the queue outranks distance; the glass
    // then goes from 14 to 8.
    EXPECT_EQ(RenderSystem::lastRecord().cameras.at(0).drawn, (std::vector<std::string>{"Solid", "GlassFar", "GlassNear"}));
}

TEST(Culling, DestroyedRendererLeavesQuietly) {
    MediaFixture f;
    f.camera("Cam", {0, 0, -10});
    auto* r = f.cube("Box", {0, 0, 0});
    f.step();
    Destroy(r->gameObject());
    f.step(2);
    // The camera keeps its entry in the record even with nothing to draw, so at(0) still finds it.
    EXPECT_TRUE(RenderSystem::lastRecord().cameras.at(0).drawn.empty());
}

TEST(Frustum, BoxesAgainstAPerspectiveVolume) {
    // With 90° and a square aspect, the half-width of the volume equals the depth: 10 at z = 10. A
    // unit box centred at x = 12 starts at 11.5 and misses even at its far face, where the edge is
    // 10.5, while one at 10.4 starts at 9.9 and crosses the edge.
    Frustum fr(glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
    struct Case {
        Vector3 centre, size;
        bool inside;
    } cases[] = {
        {{0, 0, 10}, {1, 1, 1}, true},
        {{0, 0, -10}, {1, 1, 1}, false},    // behind
        {{0, 0, 150}, {1, 1, 1}, false},    // beyond far
        {{12, 0, 10}, {1, 1, 1}, false},    // right of the 45° edge
        {{10.4f, 0, 10}, {1, 1, 1}, true},  // straddles the edge
        {{0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}, false},  // before near
        {{0, 0, 50}, {500, 500, 500}, true},        // encloses the volume
    };
    // The largest box has no corner within the volume, so testing corners alone would wrongly
    // reject it.
    for (const auto& c : cases) EXPECT_EQ(fr.Intersects(Bounds(c.centre, c.size)), c.inside) << c.centre.x << "," << c.centre.z;
}

}  // namespace
}  // namespace engine
