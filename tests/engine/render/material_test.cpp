/*
 * Checks material colours, the fog curve and mesh self-checks by calling them directly and
 * comparing the results; no frame is stepped. The tests that need scene objects or fresh render
 * settings boot an engine through MediaFixture, whose destructor resets it; the others work on
 * bare Material and Mesh objects. The fog settings are static, so that test starts from the booted
 * defaults and then changes them in sequence, each check depending on the assignments above it.
 */
#include "render_fixture.h"

#include "engine/render/render_settings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {
using test::MediaFixture;

TEST(Material, TintMultipliesTheMainColourAndUnsetPropertiesReadWhite) {
    auto m = Material::Create(ShaderKind::Unlit, "Overlay");
    EXPECT_EQ(m->GetColor("_TintColor"), Color::white());
    EXPECT_FALSE(m->HasColor("_TintColor"));
    m->setColor({0.5f, 1, 1, 1});
    m->SetColor("_TintColor", {1, 0.5f, 1, 0.25f});
    // Channel by channel product of the two colours: 0.5*1, 1*0.5, 1*1 and 1*0.25. The tint's
    // alpha goes through as well.
    EXPECT_EQ(m->effectiveColor(), (Color{0.5f, 0.5f, 1, 0.25f}));
    // An alpha of 0.25 does not make the material transparent; moving it to the Transparent queue
    // does.
    EXPECT_FALSE(m->transparent());
    m->renderQueue = RenderQueue::Transparent;
    EXPECT_TRUE(m->transparent());
}

TEST(Material, RendererMaterialIsItsOwnCopySharedMaterialIsNot) {
    MediaFixture f;
    auto shared = Material::Create(ShaderKind::Lit, "Shared");
    auto* a = f.cube("A", {0, 0, 0});
    auto* b = f.cube("B", {0, 0, 0});
    a->setMaterial(shared);
    b->setMaterial(shared);
    // Asking A for material() swaps its shared material for a private copy, so the red lands on
    // the copy and the shared one stays white.
    a->material()->setColor(Color::red());
    EXPECT_EQ(shared->color(), Color::white());
    EXPECT_EQ(a->material(), a->sharedMaterial);  // one copy, kept
    EXPECT_EQ(b->sharedMaterial, shared);
    // Writing through sharedMaterial makes no copy: the change reaches the shared object itself.
    b->sharedMaterial->setColor(Color::blue());
    EXPECT_EQ(shared->color(), Color::blue());
}

TEST(RenderSettings, FogFactorByMode) {
    MediaFixture f;  // boots with the defaults
    EXPECT_EQ(RenderSettings::FogFactor(1000), 1);  // fog off
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 20;
    // Linear fog falls from 1 at the start to 0 at the end and is clamped outside: at 15 it is
    // (20-15)/(20-10) = 0.5. With density 0.01, exponential at 100 gives exp(-1), and squared at
    // 200 gives exp(-(2*2)) = exp(-4).
    struct Case {
        FogMode mode;
        float d, expected;
    } cases[] = {
        {FogMode::Linear, 5, 1}, {FogMode::Linear, 15, 0.5f}, {FogMode::Linear, 25, 0},
        {FogMode::Exponential, 100, std::exp(-1.0f)}, {FogMode::ExponentialSquared, 200, std::exp(-4.0f)},
    };
    RenderSettings::fogDensity = 0.01f;
    for (auto& c : cases) {
        RenderSettings::fogMode = c.mode;
        EXPECT_NEAR(RenderSettings::FogFactor(c.d), c.expected, 1e-5f) << c.d;
    }
    // With start equal to end, the linear formula would divide by zero; the expected result is a
    // step, 1 below 20 and 0 from 20 on.
    RenderSettings::fogStartDistance = RenderSettings::fogEndDistance = 20;  // no span: a wall
    RenderSettings::fogMode = FogMode::Linear;
    EXPECT_EQ(RenderSettings::FogFactor(19), 1);
    EXPECT_EQ(RenderSettings::FogFactor(20), 0);
}

TEST(Mesh, ValidateNamesTheFault) {
    auto m = Primitives::Cube();
    EXPECT_EQ(m->Validate(), "");
    EXPECT_EQ(m->vertices.size(), 24u);
    m->triangles.push_back(99);
    EXPECT_NE(m->Validate().find("whole number of triangles"), std::string::npos);
    // Two more indices make the count divisible by three again, so validation gets past that check
    // and reports 99, which is beyond the 24 vertices.
    m->triangles.insert(m->triangles.end(), {0, 1});
    EXPECT_NE(m->Validate().find("index 99"), std::string::npos);
    // Drops the three added indices, leaving the colour count (3 against 24 vertices) as the one
    // fault.
    m->triangles.resize(m->triangles.size() - 3);
    m->colors.resize(3);
    EXPECT_NE(m->Validate().find("3 colours"), std::string::npos);
}

TEST(Mesh, PrimitivesFaceOutwardWithClockwiseTriangles) {
    for (auto m : {Primitives::Cube(), Primitives::Sphere(), Primitives::Plane(4, 2)}) {
        // Copied first, because RecalculateNormals overwrites the authored normals it is compared
        // with.
        auto normals = m->normals;
        m->RecalculateNormals();  // from the winding
        // A vertex that no triangle uses has no winding to derive a normal from, so it is left out
        // of the comparison.
        std::vector<bool> used(normals.size(), false);
        for (auto i : m->triangles) used[i] = true;
        for (size_t i = 0; i < normals.size(); ++i)
            if (used[i]) {
                // For unit normals, above 0.5 means within 60 degrees. That leaves room for
                // faceted against smooth normals, while a reversed triangle would give a negative
                // value.
                EXPECT_GT(glm::dot(normals[i], m->normals[i]), 0.5f) << m->name << " " << i;
            }
    }
    Bounds b = Primitives::Sphere()->bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
