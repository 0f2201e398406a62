#include "render_fixture.h"

#include "engine/host/application.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using test::MediaFixture;

void expectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCameraUnlessTheSceneSetsOne) {
    MediaFixture f;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = f.camera("Other", {0, 0, 0}, "Untagged");
    Camera* main = f.camera("Main", {0, 0, 0});
    EXPECT_EQ(Camera::main(), main);
    main->setEnabled(false);
    // The untagged camera is still enabled, but it does not step in by itself.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera::SetMain(other);
    EXPECT_EQ(Camera::main(), other);
    // With the chosen camera inactive, the search by tag takes over again.
    other->gameObject()->SetActive(false);
    main->setEnabled(true);
    EXPECT_EQ(Camera::main(), main);
}

TEST(Camera, PerspectiveScreenPointsRoundTripAndFollowTheViewport) {
    MediaFixture f(400, 800);
    Camera* cam = f.camera("Cam", {1, 2, -10});
    // The view centre lies straight ahead, at the distance along forward.
    expectNear(cam->WorldToScreenPoint({1, 2, 0}), {200, 400, 10});
    // +x is to the right and +y up on screen, as for a left-handed view.
    Vector3 right = cam->WorldToScreenPoint({3, 2, 0}), up = cam->WorldToScreenPoint({1, 4, 0});
    EXPECT_GT(right.x, 200);
    EXPECT_GT(up.y, 400);
    // At 60° vertical, the top edge at distance 10 is 10·tan 30° above the centre.
    expectNear(cam->ViewportToWorldPoint({0.5f, 1, 10}), {1, 2 + 10 * std::tan(glm::radians(30.0f)), 0});
    for (Vector3 p : {Vector3{13, 7, 30}, Vector3{-4, 0.5f, 2}}) expectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p);

    cam->rect = {0.5f, 0, 0.5f, 0.5f};  // bottom-right quarter
    // The rect covers x 200 to 400 and y 0 to 400, so the view centre moves to (300, 200) and the
    // aspect is 200 / 400.
    expectNear(cam->WorldToScreenPoint({1, 2, 0}), {300, 200, 10});
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
}

TEST(Camera, RaysStartOnTheNearPlaneAndPassThroughThePoint) {
    MediaFixture f(400, 800);
    Camera* cam = f.camera("Cam", {0, 0, 0});
    cam->transform()->setEulerAngles({0, 90, 0});  // looking along +x
    Ray centre = cam->ScreenPointToRay(Vector2{200, 400});
    // Facing +x puts the near plane at x = nearClipPlane; the ray starts there and not at the
    // camera itself.
    expectNear(centre.origin, {cam->nearClipPlane, 0, 0});
    expectNear(centre.direction, {1, 0, 0});
    // Any depth beyond the near plane would do: all points under one pixel lie on the same ray.
    Vector3 target = cam->ScreenToWorldPoint({50, 700, 25});
    Ray r = cam->ScreenPointToRay(Vector2{50, 700});
    Vector3 toTarget = glm::normalize(target - r.origin);
    expectNear(r.direction, toTarget);
}

TEST(Camera, OrthographicMapsTheSizeToHalfTheHeight) {
    MediaFixture f(400, 800);
    Camera* cam = f.camera("Cam", {0, 0, -5});
    cam->orthographic = true;
    cam->orthographicSize = 4;
    // Size 4 means 8 units over 800 pixels, 100 pixels per unit, so y = 4 is the top edge and x =
    // 2 the right edge.
    expectNear(cam->WorldToScreenPoint({0, 4, 0}), {200, 800, 5});
    // The depth grows to 35 but x is unchanged by it, as there is no perspective.
    expectNear(cam->WorldToScreenPoint({2, 0, 30}), {400, 400, 35});
    Ray r = cam->ScreenPointToRay(Vector2{0, 0});
    expectNear(r.direction, {0, 0, 1});
    expectNear(r.origin, {-2, -4, -5 + cam->nearClipPlane});
}

TEST(Camera, RenderTextureTargetSetsThePixelRect) {
    MediaFixture f(400, 800);
    Camera* cam = f.camera("Cam", {0, 0, 0});
    cam->targetTexture = RenderTexture::Create(64, 32);
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 64, 32}));
    cam->rect = {-0.5f, 0, 1, 1};  // partly off the target: clipped
    // The rect runs from -32 to 32 pixels, and only the half from 0 on lies on the texture.
    EXPECT_EQ(cam->pixelRect(), (Rect{0, 0, 32, 32}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {
TEST(Camera, LensShiftMovesThePictureAndPickingFollowsIt) {
    MediaFixture f(400, 800);
    Camera* cam = f.camera("Cam", {0, 0, -10});
    cam->lensShift = {0, 0.5f};
    // What the camera looks at is drawn a quarter of the height above the middle.
    expectNear(cam->WorldToScreenPoint({0, 0, 0}), {200, 600, 10});
    // A ray through any pixel still meets the point drawn there.
    for (Vector3 p : {Vector3{2, -3, 5}, Vector3{-1, 4, 20}}) {
        const Vector3 s = cam->WorldToScreenPoint(p);
        const Ray ray = cam->ScreenPointToRay(s);
        const Vector3 along = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
        expectNear(along, p, 1e-2f);
        expectNear(cam->ScreenToWorldPoint(s), p, 1e-2f);
    }
    // Culling sees the shifted picture: a cube just below the unshifted view's bottom edge is in.
    MeshRenderer* low = f.cube("Low", {0, -7, 0});
    cam->lensShift = {0, 0};
    f.step();
    EXPECT_FALSE(low->isVisible());
    cam->lensShift = {0, 0.5f};
    f.step();
    EXPECT_TRUE(low->isVisible());
}
}  // namespace
}  // namespace engine
