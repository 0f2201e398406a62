/*
 * Each builder dresses an object handed in as root: props get named child parts through AddPart
 * and AddPivot, while effects put one particle system on the root itself. Meshes come from the
 * cached shape functions, so a second build of a prop shares them, whereas materials are requested
 * afresh on each call. Lengths are in the root's own space and the root's pose is left alone, so
 * the caller places, turns and scales the result. Parts that must move together hang from a common
 * pivot, and the others are children of the root.
 */
#include "game/content/props.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/particles/particle_system.h"
#include "game/content/shapes.h"

#include <fmt/format.h>

#include <cmath>

namespace game::content {
using namespace engine;

// The heights stack up: the base ends at 0.15, the pole runs from there to 1.75, and the gem,
// centred at 2.2 with a half height of 0.45, stands with its lower tip exactly on the pole.
// Changing one number means moving the parts above it.
void BuildSupplyPoint(GameObject& root) {
    Transform* t = root.transform();
    AddPart(t, "Base", Cylinder("SupplyBase", 0.9f, 0.15f, 24), Lit(Rgb(70, 90, 120), "SupplyBase"));
    AddPart(t, "Pole", Cylinder("SupplyPole", 0.08f, 1.6f, 10), Lit(Rgb(200, 205, 215), "SupplyPole"), {0, 0.15f, 0});
    // A paw-blue gem that the scene may spin; its ring glows around it.
    GameObject* top = AddPart(t, "Top", Lathe("SupplyGem", {{0, 0.45f}, {0.35f, 0}, {0, -0.45f}}, 8),
                              Lit(Rgb(60, 150, 255), "SupplyGem"), {0, 2.2f, 0});
    // The ring is a child of the gem, so it turns with it. Its inner edge at 0.6 - 0.04 = 0.56
    // stays clear of the gem's radius of 0.35. The alpha of 0.55 is why the material goes into the
    // transparent queue.
    auto glow = Material::Create(ShaderKind::Unlit, "SupplyGlow");
    glow->setColor({0.5f, 0.85f, 1, 0.55f});
    glow->renderQueue = RenderQueue::Transparent;
    AddPart(top->transform(), "Ring", Torus("SupplyRing", 0.6f, 0.04f, 32, 6), glow);
}

// Centred on the root, so it reaches kBallModelRadius below the origin; the yarn ball, in
// contrast, rests on it.
void BuildBall(GameObject& root) {
    Transform* t = root.transform();
    const float r = kBallModelRadius;
    // Two halves on hinges at the back, so an opening clip can lift the top.
    GameObject* hinge = AddPivot(t, "Top", {0, 0, -r});
    // The profile is a quarter circle from the top (0, r) to the rim (r, 0); k = 3, for example,
    // is 45 degrees and gives about (0.064, 0.064). The rim point is then repeated, so that dome
    // and flat underside keep separate normals and a sharp edge. The mesh offset of +r in z
    // cancels the hinge's -r, which centres the closed shell on the root while it still swings
    // about the back.
    AddPart(hinge->transform(), "Shell", Lathe("BallTop", [&] {
        std::vector<Vector2> p;
        for (int k = 0; k <= 6; ++k) {
            float a = static_cast<float>(k) / 6 * Mathf::PI / 2;
            p.push_back({r * std::sin(a), r * std::cos(a)});
        }
        p.push_back({r, 0});
        p.push_back({0, 0});
        return p;
    }(), 20, 1, 1, {0, 0, r}), Lit(Rgb(70, 160, 240), "BallTop"));
    // A whole sphere, not a half: its upper part hides inside the shell and shows when the top
    // lifts. The factor 0.99 keeps it just under the shell (0.0891 against 0.09), since equal
    // radii would make the two surfaces flicker.
    AddPart(t, "Bottom", Ellipsoid("BallBottom", {r * 0.99f, r * 0.99f, r * 0.99f}, {0, 0, 0}, 10, 20), Lit(Rgb(245, 245, 245), "BallBottom"));
    // Covers the joint between the halves; the tube is centred on radius r, so half of it stands
    // out.
    AddPart(t, "Band", Torus("BallBand", r, 0.008f, 28, 6), Lit(Rgb(40, 40, 50), "BallBand"));
    // Sits at +z, opposite the hinge, and belongs to the root, so it stays put when the top opens.
    AddPart(t, "Button", Ellipsoid("BallButton", {0.022f, 0.022f, 0.012f}, {0, 0, 0}, 6, 10), Lit(Rgb(250, 220, 90), "BallButton"), {0, 0, r});
}

// The mesh centre is raised by its own radius, 0.07, so the yarn touches y = 0.
void BuildYarnBall(GameObject& root) {
    Transform* t = root.transform();
    AddPart(t, "Yarn", Ellipsoid("Yarn", Vector3{0.07f}, {0, 0.07f, 0}, 10, 16), Lit(Rgb(230, 80, 120), "Yarn"));
    // All three strands share one cached mesh and differ only in rotation: x and y angles of (20,
    // 0), (80, 45) and (140, 90). The ring radius of 0.071 is just above the yarn's, so the
    // strands lie half sunk in it.
    for (int k = 0; k < 3; ++k)
        AddPart(t, fmt::format("Strand_{}", k), Torus("Strand", 0.071f, 0.006f, 24, 4), Lit(Rgb(250, 140, 170), "Strand"),
                {0, 0.07f, 0}, {static_cast<float>(k) * 60 + 20, static_cast<float>(k) * 45, 0});
}

void BuildBone(GameObject& root) {
    Transform* t = root.transform();
    auto mat = Lit(Rgb(245, 238, 220), "Bone");
    // Limb grows up along +y; the 90 degree turn about x lays it along +z, so starting at -0.15 it
    // ends at 0.15, where the knobs sit.
    AddPart(t, "Shaft", Limb("BoneShaft", 0.3f, 0.028f, 0.028f, 10), mat, {0, 0, -0.15f}, {90, 0, 0});
    auto knob = Ellipsoid("BoneKnob", Vector3{0.045f}, {0, 0, 0}, 8, 12);
    // The signs of z and x make the names Knob_BL, Knob_BR, Knob_FL and Knob_FR; mesh and material
    // are shared.
    for (float z : {-0.15f, 0.15f})
        for (float x : {-0.035f, 0.035f})
            AddPart(t, fmt::format("Knob_{}{}", z < 0 ? "B" : "F", x < 0 ? "L" : "R"), knob, mat, {x, 0, z});
}

void BuildCandy(GameObject& root) {
    Transform* t = root.transform();
    auto wrap = Lit(Rgb(255, 120, 170), "CandyWrap");
    AddPart(t, "Sweet", Ellipsoid("Candy", {0.06f, 0.05f, 0.05f}, {0, 0, 0}, 8, 14), Lit(Rgb(255, 80, 140), "Candy"));
    // A cone's tip points to +y, and turning it by +90 about z sends the tip to -x. The left twist
    // thus runs from x = -0.05, inside the sweet, out to -0.11; the right one mirrors it with -90.
    AddPart(t, "Twist_L", Cone("CandyTwist", 0.04f, 0.06f, 8), wrap, {-0.05f, 0, 0}, {0, 0, 90});
    AddPart(t, "Twist_R", Cone("CandyTwist", 0.04f, 0.06f, 8), wrap, {0.05f, 0, 0}, {0, 0, -90});
    // Turned upright, the ring circles the sweet's waist. It reaches 0.045 + 0.008 = 0.053 and so
    // stands 0.003 proud of the surface.
    AddPart(t, "Stripe", Torus("CandyStripe", 0.045f, 0.008f, 20, 5), Lit(Color::white(), "CandyStripe"), {0, 0, 0}, {0, 0, 90});
}

void BuildRewardBox(GameObject& root) {
    Transform* t = root.transform();
    auto paper = Lit(Rgb(240, 190, 40), "BoxPaper"), ribbon = Lit(Rgb(220, 40, 60), "BoxRibbon");
    AddPart(t, "Box", Box("RewardBox", {0.4f, 0.3f, 0.4f}, {0, 0.15f, 0}), paper);
    // Both ribbons are 0.01 larger than the box where they cross its faces, so they show 0.005
    // outside the paper instead of sharing its plane.
    AddPart(t, "RibbonX", Box("RibbonX", {0.41f, 0.31f, 0.06f}, {0, 0.15f, 0}), ribbon);
    AddPart(t, "RibbonZ", Box("RibbonZ", {0.06f, 0.31f, 0.41f}, {0, 0.15f, 0}), ribbon);
    // The lid hinges at the back edge.
    GameObject* lid = AddPivot(t, "Lid", {0, 0.3f, -0.22f});
    // Mesh and bows are shifted by +0.22 in z to undo the hinge's offset, so the closed lid is
    // centred on the box and overhangs it by 0.02 on each side. Anything added to the lid needs
    // the same shift.
    AddPart(lid->transform(), "LidTop", Box("RewardLid", {0.44f, 0.08f, 0.44f}, {0, 0.04f, 0.22f}), paper);
    AddPart(lid->transform(), "Bow_L", Ellipsoid("Bow", {0.08f, 0.05f, 0.03f}, {0, 0, 0}, 6, 10), ribbon, {-0.06f, 0.11f, 0.22f}, {0, 0, 25});
    AddPart(lid->transform(), "Bow_R", Ellipsoid("Bow", {0.08f, 0.05f, 0.03f}, {0, 0, 0}, 6, 10), ribbon, {0.06f, 0.11f, 0.22f}, {0, 0, -25});
}

// Both rings lie flat in the root's xz plane around its origin; whoever places the prop tilts it.
// They are unlit, so scene light doesn't change their colour.
void BuildCatchRing(GameObject& root) {
    auto mat = Material::Create(ShaderKind::Unlit, "CatchRing");
    mat->setColor({0.35f, 1, 0.4f, 0.8f});
    mat->renderQueue = RenderQueue::Transparent;
    AddPart(root.transform(), "Ring", Torus("CatchRing", 0.5f, 0.025f, 48, 6), mat);
    auto inner = Material::Create(ShaderKind::Unlit, "CatchRingInner");
    inner->setColor({0.9f, 1, 0.5f, 0.5f});
    inner->renderQueue = RenderQueue::Transparent;
    AddPart(root.transform(), "Inner", Torus("CatchRingInner", 0.3f, 0.012f, 40, 5), inner);
}

void BuildBench(GameObject& root) {
    Transform* t = root.transform();
    auto wood = Lit(Rgb(170, 110, 60), "BenchWood"), iron = Lit(Rgb(50, 55, 60), "BenchIron");
    // The slat's place is baked into the mesh through Box's centre, so each slat has its own cache
    // entry and its pivot at the root. The z centres are -0.15, 0 and 0.15.
    for (int k = 0; k < 3; ++k)
        AddPart(t, fmt::format("Slat_{}", k), Box("BenchSlat", {1.6f, 0.04f, 0.12f}, {0, 0.45f, -0.15f + 0.15f * static_cast<float>(k)}), wood);
    for (int k = 0; k < 2; ++k)
        AddPart(t, fmt::format("Back_{}", k), Box("BenchBack", {1.6f, 0.1f, 0.04f}, {0, 0.65f + 0.18f * static_cast<float>(k), -0.24f}), wood);
    // Here x is in the transform instead, so left and right share one leg mesh and one post mesh.
    for (float x : {-0.7f, 0.7f}) {
        AddPart(t, x < 0 ? "Leg_L" : "Leg_R", Box("BenchLeg", {0.06f, 0.45f, 0.4f}, {0, 0.225f, -0.02f}), iron, {x, 0, 0});
        AddPart(t, x < 0 ? "BackPost_L" : "BackPost_R", Box("BenchPost", {0.05f, 0.5f, 0.05f}, {0, 0.7f, -0.25f}), iron, {x, 0, 0});
    }
}

void BuildTree(GameObject& root) {
    Transform* t = root.transform();
    AddPart(t, "Trunk", Limb("TreeTrunk", 1.6f, 0.16f, 0.1f, 10), Lit(Rgb(110, 75, 45), "Trunk"));
    auto leaves = Lit(Rgb(70, 150, 60), "Leaves");
    // The crown spans y from 1.2 to 2.8 and so swallows the trunk's rounded end at 1.6.
    AddPart(t, "Crown", Ellipsoid("TreeCrown", {0.9f, 0.8f, 0.9f}, {0, 0, 0}, 8, 12), leaves, {0, 2.0f, 0});
    AddPart(t, "Crown_Top", Ellipsoid("TreeCrownTop", {0.6f, 0.55f, 0.6f}, {0, 0, 0}, 8, 12), Lit(Rgb(90, 170, 70), "Leaves2"), {0.15f, 2.6f, 0.1f});
}

void BuildLamp(GameObject& root) {
    Transform* t = root.transform();
    auto iron = Lit(Rgb(40, 45, 50), "LampIron");
    AddPart(t, "Post", Cylinder("LampPost", 0.05f, 2.8f, 10), iron);
    AddPart(t, "Foot", Cylinder("LampFoot", 0.14f, 0.2f, 12), iron);
    // Unlit, so the globe looks bright at any light level; the prop itself adds no light source.
    // Its lower edge at 2.77 overlaps the post's top at 2.8, leaving no gap.
    auto glow = Material::Create(ShaderKind::Unlit, "LampGlow");
    glow->setColor(Rgb(255, 236, 170));
    AddPart(t, "Globe", Ellipsoid("LampGlobe", Vector3{0.18f}, {0, 0, 0}, 8, 12), glow, {0, 2.95f, 0});
}

void BuildFence(GameObject& root) {
    Transform* t = root.transform();
    auto paint = Lit(Rgb(245, 245, 240), "FencePaint");
    // Four segments make a four-sided picket that narrows to a point between 0.8 and 0.9. The
    // repeated points keep the shoulder and the foot sharp. The x positions run from -0.8 to 0.8,
    // within the rails' reach of 0.9.
    for (int k = 0; k < 5; ++k)
        AddPart(t, fmt::format("Picket_{}", k), Lathe("Picket", {{0, 0.9f}, {0.05f, 0.8f}, {0.05f, 0.8f}, {0.05f, 0}, {0.05f, 0}, {0, 0}}, 4, 1, 0.4f),
                paint, {-0.8f + 0.4f * static_cast<float>(k), 0, 0}, {0, 45, 0});
    for (float y : {0.25f, 0.6f}) AddPart(t, y < 0.4f ? "Rail_Low" : "Rail_High", Box("FenceRail", {1.8f, 0.07f, 0.03f}, {0, y, -0.03f}), paint);
}

void BuildCatTower(GameObject& root) {
    Transform* t = root.transform();
    auto carpet = Lit(Rgb(200, 170, 140), "TowerCarpet"), rope = Lit(Rgb(220, 200, 150), "TowerRope");
    AddPart(t, "Base", Box("TowerBase", {0.7f, 0.08f, 0.7f}, {0, 0.04f, 0}), carpet);
    AddPart(t, "Post", Cylinder("TowerPost", 0.07f, 1.1f, 12), rope, {0, 0.08f, 0});
    AddPart(t, "Shelf", Box("TowerShelf", {0.5f, 0.06f, 0.5f}, {0, 0, 0}), carpet, {0, 0.6f, 0});
    // The profile goes from the sunken floor at 0.05 up to the rim at 0.12 and down the outside to
    // 0, which makes a dish. It stands on the post's top, 0.08 + 1.1 = 1.18.
    AddPart(t, "Bed", Lathe("TowerBed", {{0, 0.05f}, {0.18f, 0.05f}, {0.24f, 0.12f}, {0.28f, 0.08f}, {0.26f, 0}, {0.26f, 0}, {0, 0}}, 16),
            carpet, {0, 1.18f, 0});
    AddPart(t, "Toy", Ellipsoid("TowerToy", Vector3{0.04f}, {0, 0, 0}, 6, 8), Lit(Rgb(240, 60, 60), "TowerToy"), {0.22f, 0.45f, 0.2f});
}

void BuildFoodBowl(GameObject& root) {
    AddPart(root.transform(), "Bowl",
            Lathe("FoodBowl", {{0, 0.06f}, {0.1f, 0.06f}, {0.1f, 0.06f}, {0.12f, 0.07f}, {0.12f, 0.07f}, {0.1f, 0}, {0.1f, 0}, {0, 0}}, 18),
            Lit(Rgb(70, 130, 210), "FoodBowl"));
    // Centred on the bowl's inner floor at 0.06, so only the upper half shows, as a mound peaking
    // at 0.08, above the rim's 0.07.
    AddPart(root.transform(), "Food", Ellipsoid("Food", {0.09f, 0.02f, 0.09f}, {0, 0, 0}, 6, 12), Lit(Rgb(150, 100, 60), "Food"), {0, 0.06f, 0});
}

namespace {
// Borrows only the texture of the default particle material and puts it on a material made for
// this call, so a tint set here leaves the default alone. The effects pass white, which leaves the
// colouring to their start colours.
std::shared_ptr<Material> additive(const Color& tint, const std::string& name) {
    auto m = Material::Create(ShaderKind::Unlit, name);
    m->mainTexture = DefaultParticleMaterial()->mainTexture;
    m->renderQueue = RenderQueue::Transparent;
    m->setColor(tint);
    return m;
}
}  // namespace

// A burst of 25 plus 40 a second for 1.5 seconds gives about 85 particles, the last of them gone
// by 1.5 + 1.4 = 2.9 seconds. An owner that removes the effect should wait that long, not just for
// the duration.
void BuildSpawnEffect(GameObject& root) {
    auto* ps = AddParticleSystem(&root, additive(Color::white(), "SpawnSparkle"));
    ps->main.duration = 1.5f;
    ps->main.loop = false;
    ps->main.startLifetime = {0.8f, 1.4f};
    ps->main.startSpeed = {1.5f, 3.5f};
    ps->main.startSize = {0.25f, 0.5f};
    ps->main.startColor = Rgb(120, 220, 255);
    ps->main.startColor2 = Rgb(255, 255, 200);
    // Negative, so the sparkles drift upwards.
    ps->main.gravityModifier = -0.05f;
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.radius = 0.8f;
    ps->shape.angle = 10;
    ps->emission.rateOverTime = 40;
    ps->emission.bursts = {{0, 25}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = Curve::Linear(1, 0.2f);
    ps->colorOverLifetime.enabled = true;
    // Alpha climbs from 0 to 1 in the first 15% of a particle's life and falls back to 0, so none
    // pops in or out.
    ps->colorOverLifetime.color = Gradient{{{0, {1, 1, 1, 0}}, {0.15f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}}};
}

void BuildCaptureEffect(GameObject& root) {
    auto* ps = AddParticleSystem(&root, additive(Color::white(), "CaptureStars"));
    ps->main.duration = 1;
    ps->main.loop = false;
    ps->main.startLifetime = {0.6f, 1.2f};
    ps->main.startSpeed = {1.5f, 3};
    ps->main.startSize = {0.08f, 0.2f};
    ps->main.startColor = Rgb(255, 230, 90);
    ps->main.startColor2 = Rgb(255, 140, 220);
    ps->main.gravityModifier = 0.3f;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.1f;
    ps->emission.rateOverTime = 0;
    // The second burst must start within the duration of 1. Together they give 90 particles, gone
    // by 0.3 + 1.2 = 1.5 seconds.
    ps->emission.bursts = {{0, 60}, {0.3f, 30}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient::Fade({1, 1, 1, 1}, {1, 1, 1, 0});
}

void BuildSupplyReleaseEffect(GameObject& root) {
    auto* ps = AddParticleSystem(&root, additive(Color::white(), "SupplyPuff"));
    ps->main.duration = 0.5f;
    ps->main.loop = false;
    ps->main.startLifetime = {0.4f, 0.8f};
    ps->main.startSpeed = {0.8f, 1.6f};
    ps->main.startSize = {0.3f, 0.6f};
    ps->main.startColor = Rgb(160, 220, 255);
    ps->main.startColor2 = Color::white();
    ps->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    ps->shape.radius = 0.2f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 24}};
    ps->sizeOverLifetime.enabled = true;
    // Grows while it fades, like a puff: a particle starting at size 0.6 goes from 0.3 to 0.9.
    ps->sizeOverLifetime.size = Curve::Linear(0.5f, 1.5f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient::Fade({1, 1, 1, 0.9f}, {1, 1, 1, 0});
}

void BuildClickMarker(GameObject& root) {
    auto* ps = AddParticleSystem(&root, additive(Color::white(), "ClickRipple"));
    // Keeps the marker idle until its owner plays it.
    ps->main.playOnAwake = false;
    ps->main.duration = 0.3f;
    ps->main.loop = false;
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 2.5f;
    ps->main.startSize = 0.25f;
    // Both ends of the colour range are set alike, so the ripple has a single colour.
    ps->main.startColor = ps->main.startColor2 = Rgb(255, 240, 120);
    ps->shape.shapeType = ParticleSystemShapeType::Circle;
    ps->shape.radius = 0.2f;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 16}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient::Fade({1, 1, 1, 1}, {1, 1, 1, 0});
}

}  // namespace game::content
