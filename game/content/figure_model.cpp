/*
 * Builds a figure out of simple meshes: named body parts directly under the root, then six groups
 * whose children are the choices of one kind of clothing or face. Each visible piece is tied by
 * name to a body part, either itself or through a holder, and copies that part's local pose.
 * BuildFigure leaves every choice active; ShowOutfit then picks by child index, so the order in
 * which the build functions create choices is the order the outfit indices refer to. Face textures
 * are painted in code and cached by name.
 */
#include "game/content/figure_model.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/texture.h"
#include "game/content/shapes.h"
#include "game/content/swap_tex.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <map>

namespace game {
// The name is looked up once, so part has to be set before Start runs and changing it later has no
// effect. If nothing is found, LateUpdate leaves the piece in the pose it was built with.
void FollowPart::Start() {
    engine::Transform* root = transform()->root();
    target_ = root ? root->Find(part) : nullptr;
}
void FollowPart::LateUpdate() {
    if (!target_) return;
    // Scale is not copied: a body part that is resized does not resize the pieces on it.
    transform()->localPosition = target_->localPosition;
    transform()->localRotation = target_->localRotation;
}
}  // namespace game

namespace game::content {
namespace {
using namespace engine;

// Joint positions of a figure 1.6 m tall.
constexpr Vector3 kHip{0, 0.9f, 0}, kNeck{0, 1.4f, 0}, kShoulderL{-0.2f, 1.34f, 0}, kShoulderR{0.2f, 1.34f, 0};
// Body parts have their pivots at these joints and piece() is given the same ones, so a piece is
// already in place before its first copied pose.
constexpr Vector3 kLegL{-0.085f, 0.9f, 0}, kLegR{0.085f, 0.9f, 0};
constexpr float kLegLength = 0.86f, kArmLength = 0.6f, kHeadR = 0.13f;

struct Palette {
    Color skin, lip;
};

// Painted once per name (every copy of a figure shares its faces).
std::shared_ptr<Texture2D> paintSphere(const std::string& name, const std::function<Color(float dx, float dy)>& at) {
    // The name is the only key and a hit never calls the painter, so the name must carry
    // everything the picture depends on.
    static std::map<std::string, std::shared_ptr<Texture2D>> painted;
    auto& slot = painted[name];
    if (slot) return slot;
    auto t = slot = Texture2D::Create(256, 128);
    t->name = name;
    // Pixel centres become degrees from the front of the sphere. Columns 63 and 64 give dx of
    // about -0.7 and 0.7, so the face is centred between them, at a quarter of the width; the back
    // lies near dx 180. Rows run from about -89.3 at the bottom to 89.3 at the top.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            t->SetPixel(x, y, at((static_cast<float>(x) + 0.5f) / 256 * 360 - 90, (static_cast<float>(y) + 0.5f) / 128 * 180 - 90));
    t->Apply();
    return t;
}

// Face styles: dots, big eyes with irises, happy arcs, brows and freckles.
std::shared_ptr<Texture2D> faceTexture(FigureKind kind, int style, bool open, const Palette& p) {
    const Color ink = Rgb(40, 30, 30);
    const Color irises[4] = {Rgb(60, 40, 30), Rgb(60, 120, 200), Rgb(60, 40, 30), Rgb(70, 140, 80)};
    // Gives names such as "FaceBoy_0" and "FaceBoy_0_Shut". The palette is not part of the name,
    // which works because BuildFigure picks it from the kind alone.
    return paintSphere(fmt::format("Face{}_{}{}", kind == FigureKind::Boy ? "Boy" : "Girl", style, open ? "" : "_Shut"),
                       [&](float dx, float dy) {
        // The first test that returns decides the pixel, so the order of the tests is the order of
        // layers, topmost first. The eyes sit 17 degrees to each side and 6 up; ex and ey are
        // measured from the centre of the eye being tested.
        for (float side : {-1.0f, 1.0f}) {
            float ex = dx - side * 17, ey = dy - 6;
            float r = style == 1 ? 8.0f : 6.0f;
            bool arcsOnly = !open || style == 2;
            if (arcsOnly) {
                // Both curves are lowest in the middle. The open one of style 2 goes from -2 at
                // the centre to 0.16 at ex = 6; the shut one starts at -1 and is a little flatter.
                float line = style == 2 && open ? -2 + 0.06f * ex * ex : 0.05f * ex * ex - 1;
                if (std::abs(ex) < r && std::abs(ey - line) < 1.4f) return ink;
            } else if (ex * ex + ey * ey < r * r) {
                // The highlight has to be tested before the iris, which would otherwise cover it.
                // Its offset is not mirrored by side, so both eyes seem lit from the same
                // direction.
                if ((ex - 1.8f) * (ex - 1.8f) + (ey - 2) * (ey - 2) < 2.5f) return Color::white();
                // The colour is the pure iris at the centre and 60% of the way to ink at the rim.
                return style == 0 ? ink : Color::LerpUnclamped(irises[style], ink, std::sqrt(ex * ex + ey * ey) / r * 0.6f);
            }
            // For r = 6 this is a band from 3.6 to 5.6 above the eye's centre. The disc has
            // already returned for its own pixels, so only the parts that stick out beyond it are
            // drawn.
            if (kind == FigureKind::Girl && open && style != 2 && ey > r * 0.6f && ey < r * 0.6f + 2 && std::abs(ex) < r + 2 &&
                std::abs(ex) > r * 0.3f)
                return ink;  // lashes
            if (style == 3 && std::abs(ey - 14) < 1.2f && std::abs(ex) < 8) return Scale(ink, 1.5f);  // brows
            // Cheeks: a circle of about 5.5 degrees centred 10 below the eye, with the skin mixed
            // 45% towards pink.
            if ((style == 2 || kind == FigureKind::Girl) && (ex * ex + (ey + 10) * (ey + 10)) < 30) return Color::LerpUnclamped(p.skin, Rgb(240, 120, 130), 0.45f);
            // The slanted stripes this describes are about 0.12 degrees wide in dx while a pixel
            // spans 1.4, so they catch only scattered pixels and look like dots. On a girl the
            // cheek circle above comes first, leaving freckles just around it.
            if (style == 3 && std::fmod(std::abs(ex * 7.3f + dy * 3.1f), 9.0f) < 0.9f && ey < -6 && ey > -14 && std::abs(ex) < 9)
                return Color::LerpUnclamped(p.skin, Rgb(150, 90, 50), 0.6f);  // freckles
        }
        // The curve is at -16 in the middle and about -13.4 at dx = 8, which lifts the corners.
        if (std::abs(dx) < 8 && std::abs(dy + 16 - 0.04f * dx * dx) < 1.3f) return p.lip;  // smile
        return p.skin;
    });
}

// Working state handed from one build function to the next while a figure is made; palette and
// skin must be filled in before the first of them runs.
struct Figure {
    FigureKind kind;
    Palette palette;
    Transform* root;
    std::shared_ptr<Material> skin;

    // Groups and choices have to stay at the figure's origin, unrotated: pieces take over local
    // poses of parts that hang directly under the root, and any offset here would shift them off
    // the body.
    Transform* group(const char* name) { return AddPivot(root, name)->transform(); }
    // A choice of a group: a holder object with pieces that follow body parts.
    Transform* choice(Transform* group, const std::string& name) { return AddPivot(group, name)->transform(); }
    // The mesh must be modelled around the joint of the part it follows, since from then on its
    // pivot is that part's pivot.
    GameObject* piece(Transform* choice, const std::string& name, const char* follows, Vector3 joint,
                      std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
        GameObject* o = AddPart(choice, name, std::move(mesh), std::move(material), joint);
        o->AddComponent<FollowPart>()->part = follows;
        return o;
    }
};

// These names are what FollowPart looks for, so renaming a part means renaming it in the pieces
// too. A positive Limb length rises from the pivot (torso) and a negative one hangs from it (arms,
// legs).
void buildBody(Figure& f) {
    Transform* r = f.root;
    const Color under = Rgb(235, 235, 235);
    AddPart(r, "Torso", Limb("FigTorso", 0.5f, 0.15f, 0.16f, 14, 0.62f), Lit(under, "Undershirt"), kHip);
    // The torso ends at kNeck, so starting 0.03 lower sinks the neck into it and leaves no gap.
    AddPart(r, "Neck", Cylinder("FigNeck", 0.045f, 0.08f, 10), f.skin, kNeck - Vector3{0, 0.03f, 0});
    AddPart(r, "Head", Ellipsoid("FigHead", {kHeadR, kHeadR * 1.1f, kHeadR}, {0, kHeadR * 1.05f, 0}, 12, 18), f.skin, kNeck);
    auto arm = Limb("FigArm", -kArmLength, 0.045f, 0.04f, 10);
    // piece() passes no rotation, so sleeves get this tilt only when FollowPart first copies the
    // arm's pose.
    AddPart(r, "Arm_L", arm, f.skin, kShoulderL, {0, 0, -6});
    AddPart(r, "Arm_R", arm, f.skin, kShoulderR, {0, 0, 6});
    auto leg = Limb("FigLeg", -kLegLength, 0.065f, 0.045f, 10);
    AddPart(r, "Leg_L", leg, f.skin, kLegL);
    AddPart(r, "Leg_R", leg, f.skin, kLegR);
}

// Everything here follows the head, whose pivot is the neck: heights count from there, with the
// head's centre at 1.05 kHeadR and its crown at 2.15 kHeadR.
void buildHair(Figure& f) {
    Transform* g = f.group("hairGroup");
    const bool boy = f.kind == FigureKind::Boy;
    const Color colours[4] = {Rgb(60, 40, 28), Rgb(24, 22, 22), Rgb(200, 150, 70), Rgb(140, 60, 30)};
    // Lowers the rim without moving the top, since what the radius gains the centre loses: the top
    // stays at 2.35 kHeadR, while the bottom is at 0.45 kHeadR for the boy (0.05) and 0.25 for the
    // girl (0.15).
    auto cap = [&](float down) {
        return Ellipsoid("HairCap", {kHeadR * 1.1f, kHeadR * (0.9f + down), kHeadR * 1.1f}, {0, kHeadR * (1.45f - down), -0.012f}, 10, 16);
    };
    for (int i = 0; i < 4; ++i) {
        auto mat = Lit(colours[i], "Hair");
        Transform* c = f.choice(g, fmt::format("{}_{}", boy ? "BoyHair" : "GirlHair", i));
        f.piece(c, "Hair", "Head", kNeck, cap(boy ? 0.05f : 0.15f), mat);
        if (boy && i == 1) {  // spikes
            for (int k = 0; k < 5; ++k) {
                float a = static_cast<float>(k) / 5 * 2 * Mathf::PI;
                auto spike = Lathe("Spike", {{0, kHeadR * 2.45f}, {0.035f, kHeadR * 1.9f}, {0.035f, kHeadR * 1.9f}, {0, kHeadR * 1.9f}}, 6, 1, 1,
                                   {std::cos(a) * 0.06f, 0, std::sin(a) * 0.06f - 0.01f});
                f.piece(c, fmt::format("Spike_{}", k), "Head", kNeck, spike, mat);
            }
        } else if (boy && i == 2) {  // a cap
            auto hat = Lit(Rgb(200, 50, 50), "Hat");
            f.piece(c, "Hat", "Head", kNeck, Ellipsoid("HatCrown", {kHeadR * 1.15f, kHeadR * 0.7f, kHeadR * 1.15f}, {0, kHeadR * 1.75f, 0}, 8, 16), hat);
            f.piece(c, "Brim", "Head", kNeck, Box("HatBrim", {0.2f, 0.02f, 0.14f}, {0, kHeadR * 1.55f, kHeadR * 1.1f}), hat);
        } else if (boy && i == 3) {  // curls
            f.piece(c, "Curls", "Head", kNeck, Ellipsoid("Curls", {kHeadR * 1.25f, kHeadR * 0.75f, kHeadR * 1.2f}, {0, kHeadR * 1.85f, -0.01f}, 8, 12), mat);
        } else if (!boy && i == 0) {  // long
            f.piece(c, "Long", "Head", kNeck, Ellipsoid("HairLong", {kHeadR * 1.15f, kHeadR * 1.7f, kHeadR * 0.6f}, {0, kHeadR * 0.5f, -kHeadR * 0.6f}, 10, 14), mat);
        } else if (!boy && i == 1) {  // ponytail
            f.piece(c, "Ponytail", "Head", kNeck, Ellipsoid("Ponytail", {kHeadR * 0.45f, kHeadR * 1.2f, kHeadR * 0.45f}, {0, kHeadR * 0.8f, -kHeadR * 1.35f}, 8, 10), mat);
        } else if (!boy && i == 2) {  // bob
            f.piece(c, "Bob", "Head", kNeck, Ellipsoid("HairBob", {kHeadR * 1.25f, kHeadR * 0.9f, kHeadR * 1.15f}, {0, kHeadR * 0.9f, -0.02f}, 10, 16), mat);
        } else if (!boy && i == 3) {  // buns
            f.piece(c, "Bun_L", "Head", kNeck, Ellipsoid("BunL", Vector3{kHeadR * 0.42f}, {-kHeadR * 0.85f, kHeadR * 2.0f, 0}, 8, 10), mat);
            f.piece(c, "Bun_R", "Head", kNeck, Ellipsoid("BunR", Vector3{kHeadR * 0.42f}, {kHeadR * 0.85f, kHeadR * 2.0f, 0}, 8, 10), mat);
        }
    }
}

void buildFaces(Figure& f) {
    Transform* g = f.group("eyesGroup");
    // Slightly larger than the head around the same centre, so the painted face lies over the bare
    // skin instead of flickering in the same surface.
    auto shell = Ellipsoid("FaceShell", {kHeadR * 1.02f, kHeadR * 1.12f, kHeadR * 1.02f}, {0, kHeadR * 1.05f, 0}, 14, 24);
    for (int i = 0; i < 4; ++i) {
        auto open = faceTexture(f.kind, i, true, f.palette), shut = faceTexture(f.kind, i, false, f.palette);
        auto mat = Lit(Color::white(), "Face");
        mat->mainTexture = open;
        Transform* c = f.choice(g, fmt::format("Face_{}", i));
        GameObject* face = f.piece(c, "Face", "Head", kNeck, shell, mat);
        auto* blink = face->AddComponent<Swap_Tex>();
        blink->tex1 = open;
        blink->tex2 = shut;
        blink->interval = 2.8f + 0.4f * static_cast<float>(i);
    }
}

void buildGlasses(Figure& f) {
    Transform* g = f.group("glassGroup");
    const float y = kHeadR * 1.2f, z = kHeadR * 1.02f, x = kHeadR * 0.42f;
    struct Style { const char* name; int sides; Color frame; bool tinted; } styles[3] = {
        {"RoundGlasses", 24, Rgb(40, 40, 40), false}, {"SquareGlasses", 4, Rgb(30, 60, 150), false}, {"Sunglasses", 16, Rgb(20, 20, 20), true}};
    for (auto& s : styles) {
        Transform* c = f.choice(g, s.name);
        auto frame = Lit(s.frame, "Frame");
        // A ring of 4 segments has its corners at R but the middles of its sides at only 0.707 R,
        // here 0.039, so the square pair needs a larger R than the round ones.
        float R = s.sides == 4 ? 0.055f : 0.045f;
        auto ring = Torus(std::string(s.name) + "Rim", R, 0.007f, s.sides, 6);
        for (float side : {-1.0f, 1.0f}) {
            // The ring lies in x-z: its holder follows the head, the rim stands up at the eye.
            GameObject* holder = AddPivot(c, side < 0 ? "Rim_L" : "Rim_R", kNeck);
            // FollowPart overwrites the holder's position and rotation, so the rim's own offset
            // and turn have to live on a child.
            holder->AddComponent<FollowPart>()->part = "Head";
            GameObject* rim = AddPart(holder->transform(), "Lens", ring, frame, {side * x, y, z}, {90, 0, s.sides == 4 ? 45.0f : 0.0f});
            if (s.tinted)
                AddPart(rim->transform(), "Tint", Ellipsoid("Tint", {R, 0.004f, R}, {0, 0, 0}, 6, 12), Lit(Rgb(20, 20, 30), "Tint"));
        }
        f.piece(c, "Bridge", "Head", kNeck, Box("Bridge", {x * 2 - R * 2, 0.008f, 0.008f}, {0, y, z + 0.004f}), frame);
    }
}

void buildUpper(Figure& f) {
    Transform* g = f.group("upbodyGroup");
    const bool boy = f.kind == FigureKind::Boy;
    const Color colours[4] = {boy ? Rgb(50, 110, 200) : Rgb(230, 110, 150), Rgb(230, 80, 60), boy ? Rgb(60, 120, 70) : Rgb(150, 90, 190), Rgb(240, 200, 60)};
    const float sleeves[4] = {0.22f, 0.55f, 0.58f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        auto mat = Lit(colours[i], "Coat");
        Transform* c = f.choice(g, fmt::format("Coat_{}", i));
        // About a centimetre wider than the torso and 0.02 longer, so the undershirt stays
        // covered.
        f.piece(c, "Shirt", "Torso", kHip, Limb("Shirt", 0.52f, 0.163f, 0.172f, 14, 0.64f), mat);
        auto sleeve = Limb("Sleeve", -sleeves[i], 0.056f, 0.05f, 10);
        f.piece(c, "Sleeve_L", "Arm_L", kShoulderL, sleeve, mat);
        f.piece(c, "Sleeve_R", "Arm_R", kShoulderR, sleeve, mat);
        if (i == 1)  // a hood on the back
            f.piece(c, "Hood", "Torso", kHip, Ellipsoid("Hood", {0.12f, 0.08f, 0.07f}, {0, 0.5f, -0.1f}, 8, 12), Lit(Scale(colours[i], 0.8f), "Hood"));
        // The zip's front face is at z = 0.113, just clear of the shirt, whose depth is at most
        // 0.172 * 0.64 = 0.110.
        if (i == 2)  // a jacket's zip
            f.piece(c, "Zip", "Torso", kHip, Box("Zip", {0.015f, 0.46f, 0.01f}, {0, 0.26f, 0.108f}), Lit(Rgb(200, 200, 200), "Zip"));
        if (i == 3)  // a star badge
            f.piece(c, "Badge", "Torso", kHip, Ellipsoid("Badge", {0.04f, 0.04f, 0.01f}, {-0.07f, 0.36f, 0.105f}, 6, 5), Lit(Rgb(250, 250, 250), "Badge"));
    }
}

void buildLower(Figure& f) {
    Transform* g = f.group("downBodyGroup");
    const bool boy = f.kind == FigureKind::Boy;
    const Color colours[4] = {Rgb(40, 60, 110), Rgb(90, 80, 60), boy ? Rgb(180, 160, 110) : Rgb(220, 80, 120), Rgb(30, 30, 34)};
    for (int i = 0; i < 4; ++i) {
        auto mat = Lit(colours[i], "Pants");
        Transform* c = f.choice(g, fmt::format("Pants_{}", i));
        f.piece(c, "Waist", "Torso", kHip, Limb("Waist", 0.12f, 0.166f, 0.168f, 14, 0.66f), mat);
        bool skirt = !boy && (i == 2 || i == 0);
        // The skirt hangs from the torso, so leg movement does not carry it along; the legs under
        // it stay bare.
        if (skirt) {
            f.piece(c, "Skirt", "Torso", kHip, Lathe("Skirt", {{0.15f, 0.1f}, {0.24f, -0.32f}, {0.24f, -0.32f}, {0, -0.32f}}, 16, 1, 0.75f), mat);
            continue;
        }
        // Long trousers end 0.774 below the hip. An ordinary shoe reaches up to 0.765 below it, so
        // the two overlap and no skin shows between.
        float length = (i == 1) ? 0.36f : kLegLength * 0.9f;
        auto leg = Limb("PantLeg", -length, 0.078f, 0.06f, 10);
        f.piece(c, "PantLeg_L", "Leg_L", kLegL, leg, mat);
        f.piece(c, "PantLeg_R", "Leg_R", kLegR, leg, mat);
    }
}

void buildShoes(Figure& f) {
    Transform* g = f.group("shoeGroup");
    const Color colours[4] = {Rgb(245, 245, 245), Rgb(120, 70, 40), Rgb(220, 60, 60), Rgb(40, 40, 40)};
    for (int i = 0; i < 4; ++i) {
        auto mat = Lit(colours[i], "Shoe");
        Transform* c = f.choice(g, fmt::format("Shoes_{}", i));
        float h = i == 1 ? 0.13f : 0.05f;  // boots reach up the shin
        // Lifting the centre by 0.9 h puts the lowest point 0.1 h below the end of the leg
        // whatever the height, so shoes and boots both enclose the foot.
        auto shoe = Ellipsoid("Shoe", {0.06f, h, 0.11f}, {0, -kLegLength + h * 0.9f, 0.04f}, 8, 12);
        f.piece(c, "Shoe_L", "Leg_L", kLegL, shoe, mat);
        f.piece(c, "Shoe_R", "Leg_R", kLegR, shoe, mat);
        if (i == 0) {
            auto stripe = Lit(Rgb(40, 120, 220), "ShoeStripe");
            f.piece(c, "Sole_L", "Leg_L", kLegL, Box("Sole", {0.1f, 0.02f, 0.2f}, {0, -kLegLength + 0.01f, 0.04f}), stripe);
            f.piece(c, "Sole_R", "Leg_R", kLegR, Box("Sole", {0.1f, 0.02f, 0.2f}, {0, -kLegLength + 0.01f, 0.04f}), stripe);
        }
    }
}
}  // namespace

void BuildFigure(GameObject& root, FigureKind kind) {
    Figure f{kind, {}, root.transform(), nullptr};
    f.palette = kind == FigureKind::Boy ? Palette{Rgb(240, 200, 170), Rgb(180, 80, 70)} : Palette{Rgb(250, 214, 190), Rgb(210, 80, 90)};
    f.skin = Lit(f.palette.skin, "Skin");
    buildBody(f);
    buildHair(f);
    buildFaces(f);
    buildGlasses(f);
    buildUpper(f);
    buildLower(f);
    buildShoes(f);
}

// A bad index or missing group does not stop the rest: the other groups are still switched, and
// the result only tells that at least one was skipped.
bool ShowOutfit(GameObject& figure, const std::array<int, 6>& indices) {
    bool ok = true;
    for (size_t g = 0; g < kFigureGroupNames.size(); ++g) {
        Transform* group = figure.transform()->Find(kFigureGroupNames[g]);
        const bool glasses = g == 3;
        // Glasses index 0 becomes -1, which matches no child and hides them all; index 1 becomes
        // child 0, the round pair. The literal 3 is the place of "glassGroup" in kFigureGroupNames
        // and must move with it.
        int shown = glasses ? indices[g] - 1 : indices[g];
        if (!group || shown < (glasses ? -1 : 0) || shown >= group->childCount()) {
            ok = false;
            continue;
        }
        for (int k = 0; k < group->childCount(); ++k) group->GetChild(k)->gameObject()->SetActive(k == shown);
    }
    return ok;
}

}  // namespace game::content
