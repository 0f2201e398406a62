// X-ray outlines on an offscreen GL context: a figure behind a wall shows tinted through it; a
// figure's own parts never tint each other; a figure behind another outlined one shows through
// that one; what has no outline stays hidden.
#include "render_fixture.h"

#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/xray_outline.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {
using test::MediaFixture;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kYellow{1, 1, 0, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};
const Color kBlue{0, 0, 1, 1}, kMagenta{1, 0, 1, 1};

GameObject* box(const std::string& name, Transform* parent, Vector3 at, Vector3 size, Color color) {
    auto* o = GameObject::Create(name, parent);
    o->transform()->localPosition = at;
    o->transform()->localScale = size;
    auto m = Material::Create(ShaderKind::Unlit, name);
    m->setColor(color);
    AddMeshRenderer(o, Primitives::Cube(), m);
    return o;
}

GameObject* figure(const std::string& name, Color outline) {
    auto* root = GameObject::Create(name);
    root->AddComponent<XRayOutline>()->color = outline;
    return root;
}

void expectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 0.01f) << what;
    EXPECT_NEAR(got.g, want.g, 0.01f) << what;
    EXPECT_NEAR(got.b, want.b, 0.01f) << what;
}

TEST(XRayOutline, FiguresShowThroughWhatCoversThemButNotThroughThemselves) {
    MediaFixture f(128, 128);
    if (auto pixels = RenderSystem::EnsurePixels(); !pixels) GTEST_SKIP() << pixels.message();
    struct Restore {
        ~Restore() { RenderBackend::Install(nullptr); }
    } restore;
    Camera* cam = f.camera("Main", {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();

    box("Wall", nullptr, {-1.5f, 0, 5}, {1.6f, 10, 0.5f}, kRed);
    GameObject* behindWall = figure("BehindWall", {0, 0, 1, 1});
    box("Body", behindWall->transform(), {-3, 0, 10}, {1, 1, 1}, kGreen);
    box("Plain", nullptr, {-3, 2.5f, 10}, {1, 1, 1}, kGreen);

    GameObject* twoParts = figure("TwoParts", kBlue);
    box("Back", twoParts->transform(), {0, 0, 10}, {1.5f, 1.5f, 1.5f}, kGreen);
    box("Front", twoParts->transform(), {0, 0, 8}, {0.6f, 0.6f, 0.6f}, kYellow);

    GameObject* front = figure("Avatar", kBlue);
    box("Body", front->transform(), {3, 0, 10}, {1, 1, 1}, kGrey);
    GameObject* back = figure("Cat", kMagenta);
    box("Body", back->transform(), {3, 0, 14}, {2, 2, 2}, kGreen);
    f.step();

    auto shot = Texture2D::Create(128, 128, TextureFormat::RGB24);
    shot->ReadPixels({0, 0, 128, 128}, 0, 0);
    auto at = [&](Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return shot->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // Behind the wall: the wall's red with the figure's blue over it.
    const Color tinted = at({-3, 0, 10});
    EXPECT_GT(tinted.b, 0.25f);
    EXPECT_LT(tinted.r, 0.8f);
    EXPECT_LT(tinted.g, 0.02f);
    // Without an outline it stays hidden.
    expectColor(at({-3, 2.5f, 10}), kRed, "plain box behind the wall");
    // The figure's front part covers its back part: no tint of its own.
    expectColor(at({0, 0, 8}), kYellow, "front part over the back part");
    expectColor(at({0, 0.6f, 10}), kGreen, "back part where nothing covers it");
    // The cat behind the avatar shows through the avatar in its own tint.
    const Color throughAvatar = at({3, 0, 10});
    EXPECT_GT(throughAvatar.r, 0.6f);
    EXPECT_GT(throughAvatar.b, 0.6f);
    EXPECT_LT(throughAvatar.g, 0.45f);

    // The record says whose outlines each camera drew.
    std::ostringstream dump;
    RenderSystem::DumpRecord(dump);
    EXPECT_NE(dump.str().find("  x-ray BehindWall\n"), std::string::npos) << dump.str();
    EXPECT_NE(dump.str().find("  x-ray Cat\n"), std::string::npos);
    EXPECT_EQ(dump.str().find("  x-ray Plain"), std::string::npos);
}

TEST(XRayOutline, ADisabledOutlineDrawsNothingMore) {
    MediaFixture f(128, 128);
    if (auto pixels = RenderSystem::EnsurePixels(); !pixels) GTEST_SKIP() << pixels.message();
    struct Restore {
        ~Restore() { RenderBackend::Install(nullptr); }
    } restore;
    Camera* cam = f.camera("Main", {0, 0, 0});
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    box("Wall", nullptr, {0, 0, 5}, {4, 4, 0.5f}, kRed);
    GameObject* hidden = figure("Hidden", kBlue);
    box("Body", hidden->transform(), {0, 0, 10}, {1, 1, 1}, kGreen);
    hidden->GetComponent<XRayOutline>()->setEnabled(false);
    f.step();
    auto shot = Texture2D::Create(128, 128, TextureFormat::RGB24);
    shot->ReadPixels({0, 0, 128, 128}, 0, 0);
    expectColor(shot->GetPixel(64, 64), kRed, "the wall, untinted");
    std::ostringstream dump;
    RenderSystem::DumpRecord(dump);
    EXPECT_EQ(dump.str().find("x-ray"), std::string::npos);
}

}  // namespace
}  // namespace engine
