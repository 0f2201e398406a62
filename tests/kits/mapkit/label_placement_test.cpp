// Placing the map's names on the screen: upright, apart, fitting their street, fewer zoomed out.
#include "kits/mapkit/label_placement.h"

#include "kits/mapkit/geometry/tile_labels.h"

#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace mapkit;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

float Width(const MapLabel& l, float sizePx) { return static_cast<float>(l.text.size()) * sizePx * 0.55f; }

void cameraScene(engine::Scene&) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<engine::Camera>();
}

// The map camera's view: `distance` from the ground point, 52 degrees down, turned by `yaw`.
engine::Camera* lookAt(float distance, float yaw) {
    auto* cam = engine::Camera::main();
    const float pitch = 52 * kPi / 180, y = yaw * kPi / 180;
    const Vector3 back{-std::sin(y) * std::cos(pitch), std::sin(pitch), -std::cos(y) * std::cos(pitch)};
    cam->transform()->localPosition = back * distance;
    cam->transform()->LookAt(Vector3{0, 0, 0});
    return cam;
}

MapLabel street(std::string text, Vector3 direction, float length, int priority = 56) {
    MapLabel l;
    l.text = std::move(text);
    l.kind = LabelKind::Street;
    l.direction = direction;
    l.length = length;
    l.priority = priority;
    return l;
}
MapLabel place(std::string text, int priority) {
    MapLabel l;
    l.text = std::move(text);
    l.kind = LabelKind::Place;
    l.priority = priority;
    return l;
}

class LabelPlacementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::SceneManager::RegisterScene("LabelPlacement", cameraScene); }
    testing_support::SceneFixture fx{"LabelPlacement"};
};
}  // namespace

TEST(LabelDirection, NeverUpsideDown) {
    for (int deg = 0; deg < 360; deg += 5) {
        const float a = static_cast<float>(deg) * kPi / 180;
        const Vector2 d{std::cos(a), std::sin(a)};
        const Vector2 u = Upright(d);
        const float angle = UprightAngle(d);
        EXPECT_TRUE(u.x > 1e-3f || (std::abs(u.x) <= 1e-3f && u.y < 0)) << deg << " degrees reads upside down";
        EXPECT_GT(angle, -kPi / 2 - 1e-5f) << deg;
        EXPECT_LE(angle, kPi / 2 + 1e-5f) << deg;
        EXPECT_NEAR(std::abs(u.x * d.y - u.y * d.x), 0, 1e-5f) << "still along the street";
    }
}

TEST_F(LabelPlacementTest, AStreetNameReadsUprightWhicheverWayTheCameraTurns) {
    // Drawn east to west and west to east: both read left to right from every side.
    const MapLabel westward = street("Herrengasse", {-1, 0, 0}, 80);
    const MapLabel northward = street("Kirchstrasse", {0, 0, 1}, 80);
    for (const MapLabel* l : {&westward, &northward})
        for (int yaw = 0; yaw < 360; yaw += 15) {
            engine::Camera* cam = lookAt(150, static_cast<float>(yaw));
            const auto placed = PlaceLabels({{l, {0, 0, 0}}}, *cam, {}, LabelSizes{}, Width);
            ASSERT_EQ(placed.size(), 1u) << l->text << " at yaw " << yaw;
            const float angle = placed[0].box.angle;
            EXPECT_GT(angle, -kPi / 2 - 1e-4f) << yaw;
            EXPECT_LE(angle, kPi / 2 + 1e-4f) << yaw;
            const Vector2 along{std::cos(angle), std::sin(angle)};
            EXPECT_TRUE(along.x > 1e-3f || along.y < 0) << l->text << " upside down at yaw " << yaw;
        }
}

TEST_F(LabelPlacementTest, LabelsNeverOverlapAndTheHigherPriorityWins) {
    engine::Camera* cam = lookAt(150, 0);
    const MapLabel supply = place("Rathaus Vaduz", kSupplyPointPriority);
    const MapLabel park = place("Familienpark", 85);
    const MapLabel road = street("Städtle", {1, 0, 0}, 120, 52);
    const MapLabel far = place("Kunstmuseum", kSupplyPointPriority);
    // The park's and the street's names would sit on the town hall's.
    const std::vector<LabelCandidate> all{{&road, {0, 0, 0}}, {&park, {2, 0, 1}}, {&supply, {0, 0, 0}}, {&far, {0, 0, 40}}};
    const auto placed = PlaceLabels(all, *cam, {}, LabelSizes{}, Width);
    ASSERT_GE(placed.size(), 2u);
    EXPECT_EQ(placed[0].label, &supply);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NE(placed[i].label, &park) << "would cover the town hall's name";
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(Overlap(placed[i].box, placed[j].box)) << placed[i].label->text << " / " << placed[j].label->text;
    }

    // A box kept clear (the avatar) takes no name.
    const Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
    const ScreenBox avatar{{s.x, static_cast<float>(engine::Screen::height()) - s.y}, {120, 60}, 0};
    for (const auto& p : PlaceLabels(all, *cam, {avatar}, LabelSizes{}, Width)) EXPECT_FALSE(Overlap(p.box, avatar)) << p.label->text;

    // A figure right beside the camera projects to a box far larger than the screen: it hides
    // every name, in the few cells of the screen's grid (not millions of them).
    const ScreenBox huge{{1e8f, -3e8f}, {5e8f, 5e8f}, 0};
    EXPECT_TRUE(PlaceLabels(all, *cam, {huge}, LabelSizes{}, Width).empty());
    const ScreenBox broken{{NAN, 0}, {INFINITY, 10}, 0};
    EXPECT_EQ(PlaceLabels(all, *cam, {broken}, LabelSizes{}, Width).size(), placed.size());
}

TEST_F(LabelPlacementTest, FewerNamesAsTheCameraZoomsOut) {
    // A grid of side streets 40 m apart, each a 36 m run, and minor footways between them.
    std::vector<MapLabel> labels;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            labels.push_back(street("Gasse " + std::to_string(i * 8 + j), {1, 0, 0}, 36));
            MapLabel path = street("Weg " + std::to_string(i * 8 + j), {0, 0, 1}, 30, 52);
            path.minPixelsPerUnit = 4;
            labels.push_back(path);
        }
    std::vector<LabelCandidate> candidates;
    for (size_t k = 0; k < labels.size(); ++k) {
        const int cell = static_cast<int>(k / 2);
        const float x = static_cast<float>(cell % 8 - 4) * 40, z = static_cast<float>(cell / 8 - 4) * 40;
        candidates.push_back({&labels[k], {x + (k % 2 ? 20.0f : 0.0f), 0, z + (k % 2 ? 0.0f : 20.0f)}});
    }
    // Of the names whose place is on the screen, a smaller share is written the farther out;
    // zoomed right out, only the nearest footways (at the screen's foot) keep their names.
    double previous = 2, footwayShare = 0, footwayShareNear = 0;
    for (float distance : {60.0f, 150.0f, 250.0f}) {
        engine::Camera* cam = lookAt(distance, 0);
        int inView = 0, footwaysInView = 0;
        for (const auto& c : candidates) {
            const Vector3 p = cam->WorldToScreenPoint(c.anchor);
            const bool seen = p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::Screen::width()) &&
                              p.y <= static_cast<float>(engine::Screen::height());
            inView += seen;
            footwaysInView += seen && c.label->text.starts_with("Weg");
        }
        const auto placed = PlaceLabels(candidates, *cam, {}, LabelSizes{}, Width);
        ASSERT_GT(inView, 0);
        const double share = static_cast<double>(placed.size()) / inView;
        EXPECT_LT(share, previous) << "at " << distance << ": " << placed.size() << " of " << inView;
        previous = share;
        int footways = 0;
        for (const auto& p : placed) footways += p.label->text.starts_with("Weg");
        footwayShare = static_cast<double>(footways) / std::max(1, footwaysInView);
        if (distance == 150.0f) footwayShareNear = footwayShare;
    }
    EXPECT_GT(footwayShareNear, 0);
    EXPECT_LT(footwayShare, footwayShareNear) << footwayShare << " of the footways zoomed out, " << footwayShareNear << " nearer";
}

TEST(LabelOcclusion, ABuildingBetweenTheCameraAndTheStreetHidesItsNameButNotOneBeside) {
    // An L-shaped block, 20 m tall: its box covers the notch at (15, 15), its footprint does not.
    BuildingBox block{0, 0, 20, 20, 20, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}};
    const std::vector<BuildingBox> boxes{block};
    const Vector3 eye{10, 100, -60}, origin{0, 0, 0};
    EXPECT_TRUE(Occluded(eye, {5, 0, 25}, boxes, origin)) << "behind the block";
    EXPECT_FALSE(Occluded(eye, {5, 0, -5}, boxes, origin)) << "in front of it";
    EXPECT_FALSE(Occluded(eye, {30, 0, 5}, boxes, origin)) << "beside it";
    EXPECT_FALSE(Occluded({15, 100, 15}, {15, 0, 15}, boxes, origin)) << "in the notch, seen from above";
    EXPECT_FALSE(Occluded({5, 100, 40}, {5, 0, 20.3f}, boxes, origin)) << "on the pavement at its wall";
    // The same block in a tile elsewhere: boxes are about their tile.
    EXPECT_TRUE(Occluded(eye + Vector3{300, 0, 0}, {305, 0, 25}, boxes, {300, 0, 0}));
}
