/*
 * Loads the furnished park room and checks its layout against constants the game itself exports:
 * what the home camera frames, what stands where the cats wander, and how far the camera may go.
 * Every test registers the room's scenes first, because the fixture then opens "ParkRoom" by name.
 * Three of the tests read the scene as it stands; the last queues mouse events and steps frames,
 * since the controller acts on the input as frames pass.
 */
#include "game/park/park_room.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/park/camera_in_door_controller.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using engine::Vector3;
using game::CameraInDoorController;

engine::RuntimeOptions screen(int w, int h) {
    auto o = testing_support::SceneFixture::defaults();
    o.width = w;
    o.height = h;
    return o;
}

// The grid of the cat spawner: rows of six places 0.2 apart, four rows.
std::vector<Vector3> gridPlaces() {
    std::vector<Vector3> p;
    // Row by row, six to a row: the last place, c = 5 and r = 3, lies 1.0 along x and 0.6 along z
    // from the origin.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) p.push_back(game::kParkCatGridOrigin + Vector3{0.2f * c, 0, 0.2f * r});
    return p;
}

std::vector<Vector3> moveAreaCorners() {
    const Vector3 h = game::kParkMoveAreaSize * 0.5f;
    std::vector<Vector3> p;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) p.push_back(game::kParkMoveAreaCentre + Vector3{sx * h.x, 0, sz * h.z});
    return p;
}

class ParkRoomOnScreen : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ParkRoomOnScreen, HomeViewShowsTheGridAndTheWanderAreaOnTheFloor) {
    const auto [w, h] = GetParam();
    game::RegisterParkRoomScenes();
    testing_support::SceneFixture f("ParkRoom", screen(w, h));
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetComponent<CameraInDoorController>(), nullptr);
    std::vector<Vector3> places = gridPlaces();
    for (const Vector3& c : moveAreaCorners()) places.push_back(c);
    for (const Vector3& p : places) {
        // Every place is on the floor the cats stand on...
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(p + Vector3{0, 1, 0}, {0, -1, 0}, hit, 2));
        EXPECT_EQ(hit.collider->gameObject()->name, "Floor");
        EXPECT_NEAR(hit.point.y, 0, 1e-4f);
        // ...and inside the home view with a margin, a cat's height above it too.
        for (Vector3 q : {p, p + Vector3{0, 0.35f, 0}}) {
            const Vector3 v = cam->WorldToViewportPoint(q);
            // z is the depth in front of the camera. A point behind it can still give x and y
            // within range, so the depth is checked as well.
            EXPECT_GT(v.z, 0);
            EXPECT_GT(v.x, 0.04f) << w << "x" << h << " at " << q.x << "," << q.z;
            EXPECT_LT(v.x, 0.96f) << w << "x" << h << " at " << q.x << "," << q.z;
            EXPECT_GT(v.y, 0.04f);
            EXPECT_LT(v.y, 0.9f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndWindow, ParkRoomOnScreen, ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}));

TEST(ParkRoom, NothingButTheRugAndTheFloorStandsInTheWanderArea) {
    game::RegisterParkRoomScenes();
    testing_support::SceneFixture f("ParkRoom");
    const Vector3 h = game::kParkMoveAreaSize * 0.5f;
    // Grown by 0.15 on each side, so a piece just outside the edge counts as in the way too.
    const Vector3 lo = game::kParkMoveAreaCentre - Vector3{h.x + 0.15f, 0, h.z + 0.15f};
    const Vector3 hi = game::kParkMoveAreaCentre + Vector3{h.x + 0.15f, 0.6f, h.z + 0.15f};
    int renderers = 0;
    for (engine::MeshRenderer* r : engine::FindObjectsOfType<engine::MeshRenderer>()) {
        if (r->transform()->root()->gameObject()->name != "ParkRoom") continue;  // the viewer's cats
        ++renderers;
        const engine::Bounds b = r->bounds();
        const bool flat = b.max().y < 0.02f;  // the floor's planks and the rug's rings
        // Boxes overlap when their ranges cross; merely touching does not count. With the area on
        // y = 0, a chest from 0 to 0.4 inside it is in the way, while a lamp whose box starts at
        // 0.7 hangs clear above 0.6.
        const bool overlaps = b.min().x < hi.x && b.max().x > lo.x && b.min().z < hi.z && b.max().z > lo.z && b.max().y > 0.02f &&
                              b.min().y < hi.y;
        // The match is on the name alone: a renderer with "Wall" anywhere in its object's name
        // passes wherever it stands, so keep that word out of the names of furniture.
        const bool wall = r->gameObject()->name.find("Wall") != std::string::npos || r->gameObject()->name == "Floor";
        EXPECT_TRUE(flat || wall || !overlaps) << r->gameObject()->name << " stands in the cats' way";
    }
    EXPECT_GT(renderers, 60);  // a furnished room, not a box
    // Lit warmly: a key light and no more point lights than the renderer takes.
    int points = 0, directional = 0;
    // Whatever is not a point light counts as directional, so an extra light of another type also
    // breaks the count of one.
    for (engine::Light* l : engine::Light::activeLights()) (l->type == engine::LightType::Point ? points : directional)++;
    EXPECT_EQ(directional, 1);
    EXPECT_LE(points, engine::Light::kMaxPointLights);
    EXPECT_GE(points, 2);
}

TEST(ParkRoom, CameraLimitsStayInsideTheWalls) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        game::RegisterParkRoomScenes();
        testing_support::SceneFixture f("ParkRoom", screen(w, h));
        auto* c = f.find<CameraInDoorController>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->FreezeDirection, Vector3(1, 1, 0));
        EXPECT_GT(c->Min.x, -game::kParkRoomHalfWidth + 0.5f);
        EXPECT_LT(c->Max.x, game::kParkRoomHalfWidth - 0.5f);
        EXPECT_LT(c->Max.y, game::kParkRoomHeight - 0.1f);
        EXPECT_GT(c->Min.y, 0.5f);
        EXPECT_GT(c->InitPostion.z, game::kParkRoomFront);
        // Home must lie outside the spring band along the limits, or the push out of that band
        // would move a camera nobody dragged. With Min.x at -2 and SpringDistance.x at 0.5, home
        // may not lie left of -1.5.
        EXPECT_GE(c->InitPostion.x, c->Min.x + c->SpringDistance.x);
        EXPECT_LE(c->InitPostion.y, c->Max.y - c->SpringDistance.y);
    }
}

TEST(ParkRoom, DraggedCameraStopsAtTheRoomsEdgeAndComesHome) {
    game::RegisterParkRoomScenes();
    testing_support::SceneFixture f("ParkRoom");
    auto* c = f.find<CameraInDoorController>();
    engine::Transform* t = c->transform();
    const Vector3 home = t->localPosition;
    using T = engine::InputEvent::Type;
    engine::Vector2 p{500, 480};
    engine::Input::Enqueue({T::MouseDown, 0, p});
    f.step();
    // Sixty moves of 8 pixels, one a frame, carry x from 500 down to 20.
    for (int i = 0; i < 60; ++i) {  // a long drag to the left: the view slides right
        p.x -= 8;
        if (p.x < 20) p.x = 500, engine::Input::Enqueue({T::MouseUp, 0, {20, 480}}), f.step(), engine::Input::Enqueue({T::MouseDown, 0, p});
        engine::Input::Enqueue({T::MouseMove, 0, p});
        f.step();
    }
    p.x -= 30;
    engine::Input::Enqueue({T::MouseMove, 0, p});
    f.step();
    engine::Input::Enqueue({T::MouseUp, 0, p});
    f.step();
    EXPECT_GT(t->localPosition.x, home.x + 1.0f);
    // Right after the release the camera may still be inside the spring band, so the hard limit
    // applies here; the tighter bound is due 1.5 s later.
    EXPECT_LE(t->localPosition.x, c->Max.x);
    f.stepSeconds(1.5);
    EXPECT_LE(t->localPosition.x, c->Max.x - c->SpringDistance.x + 1e-3f);  // pushed back inside the margin
    f.stepSeconds(3);
    // An exact comparison: the way home has to end on the starting position itself, not merely
    // close to it.
    EXPECT_EQ(t->localPosition, home);
    EXPECT_EQ(c->isMoving, 0);
}

}  // namespace
