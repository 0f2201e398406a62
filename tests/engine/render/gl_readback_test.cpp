// In-process GL on an offscreen context: a camera renders into a texture, a quad shows that
// texture on screen, and the screen is read back into a texture.
#include "render_fixture.h"

#include "engine/platform/offscreen_backend.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using test::MediaFixture;

TEST(GlReadBack, WithoutAnOffscreenBackendHandedInTheRendererSaysWhyThereAreNoPixels) {
    MediaFixture f(64, 64);
    RenderSystem::SetOffscreenBackend(nullptr);
    auto pixels = RenderSystem::EnsurePixels();
    HandOffscreenBackend();
    ASSERT_FALSE(pixels);
    EXPECT_EQ(pixels.message(), "no offscreen GL context for a screenshot: none was handed to the renderer");
}

TEST(GlReadBack, RenderTextureOnAQuadReadsBackFromTheScreen) {
    MediaFixture f(64, 64);
    if (auto pixels = RenderSystem::EnsurePixels(); !pixels) GTEST_SKIP() << pixels.message();
    struct Restore {
        ~Restore() { RenderBackend::Install(nullptr); }
    } restore;

    auto target = RenderTexture::Create(16, 16);
    Camera* offscreen = f.camera("Offscreen", {0, 0, -100}, "Untagged");
    offscreen->targetTexture = target;
    offscreen->clearFlags = CameraClearFlags::SolidColor;
    offscreen->backgroundColor = {0, 1, 0, 1};
    offscreen->cullingMask = 0;  // only its background

    Camera* main = f.camera("Main", {0, 0, -1});
    main->clearFlags = CameraClearFlags::SolidColor;
    main->backgroundColor = {0, 0, 1, 1};
    auto* quad = GameObject::Create("Screen");
    quad->transform()->localScale = {0.5f, 0.5f, 1};
    auto material = Material::Create(ShaderKind::Unlit, "Monitor");
    material->mainTexture = target;
    AddMeshRenderer(quad, Primitives::Quad(), material);
    f.step();

    auto shot = Texture2D::Create(64, 64, TextureFormat::RGB24);
    shot->ReadPixels({0, 0, 64, 64}, 0, 0);
    Color centre = shot->GetPixel(32, 32), corner = shot->GetPixel(2, 2);
    EXPECT_EQ(centre, (Color{0, 1, 0, 1}));  // the render texture, through the quad
    EXPECT_EQ(corner, (Color{0, 0, 1, 1}));  // the main camera's background
    // A rectangle partly off the screen reads black there.
    auto edge = Texture2D::Create(8, 8, TextureFormat::RGB24);
    edge->ReadPixels({60, 0, 8, 8}, 0, 0);
    EXPECT_EQ(edge->GetPixel(1, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(edge->GetPixel(6, 1), (Color{0, 0, 0, 1}));
}

// The glyph atlas's format: one byte a pixel, sampled as white with that byte as alpha.
TEST(GlReadBack, AnAlpha8TextureDrawsAsWhiteWithItsCoverageAsAlpha) {
    auto coverage = Texture2D::Create(2, 2, TextureFormat::Alpha8);
    coverage->Fill({0.2f, 0.4f, 0.6f, 128 / 255.0f});  // only the alpha is kept
    ASSERT_EQ(coverage->pixels().size(), 4u);
    EXPECT_EQ(coverage->GetPixel(1, 1), (Color{1, 1, 1, 128 / 255.0f}));

    MediaFixture f(64, 64);
    if (auto pixels = RenderSystem::EnsurePixels(); !pixels) GTEST_SKIP() << pixels.message();
    struct Restore {
        ~Restore() { RenderBackend::Install(nullptr); }
    } restore;
    Camera* main = f.camera("Main", {0, 0, -1});
    main->clearFlags = CameraClearFlags::SolidColor;
    main->backgroundColor = {0, 0, 1, 1};
    auto* quad = GameObject::Create("Glyph");
    quad->transform()->localScale = {0.5f, 0.5f, 1};
    auto material = Material::Create(ShaderKind::Unlit, "Coverage");
    material->mainTexture = coverage;
    material->renderQueue = RenderQueue::Transparent;
    AddMeshRenderer(quad, Primitives::Quad(), material);
    f.step();

    auto shot = Texture2D::Create(64, 64, TextureFormat::RGB24);
    shot->ReadPixels({0, 0, 64, 64}, 0, 0);
    const Color centre = shot->GetPixel(32, 32);
    // Half white over the blue background: a red channel read as alpha, or no alpha, shows here.
    EXPECT_NEAR(centre.r, 0.5f, 2 / 255.0f);
    EXPECT_NEAR(centre.g, 0.5f, 2 / 255.0f);
    EXPECT_NEAR(centre.b, 1.0f, 2 / 255.0f);
    EXPECT_EQ(shot->GetPixel(2, 2), (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace engine
