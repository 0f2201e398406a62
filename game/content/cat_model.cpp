/*
 * Assembles a cat from named parts whose sizes all derive from the look's build. BuildCat first
 * obtains the look's meshes and materials from a cache, which is filled on first use and draws its
 * textures from the texture cache, then hangs the parts in a tree under Body with each pivot at a
 * joint. Mesh lengths are set in one function and joint positions in the other, so a change to leg
 * or tail proportions has to be made in both. The part names and their nesting form the paths that
 * the cat's animation clips turn.
 */
#include "game/content/cat_model.h"

#include "engine/core/game_object.h"
#include "game/content/cat_textures.h"
#include "game/content/shapes.h"
#include "game/content/swap_tex.h"

#include <array>
#include <mutex>

namespace game::content {
namespace {
using namespace engine;

// Meshes and materials of one look, made once and shared by every copy.
struct CatAssets {
    // A null body marks a look whose assets have not been made yet.
    std::shared_ptr<Mesh> body, head, ear, muzzle, nose, frontLeg, backLeg, tail, tailTip, chest, collar;
    std::shared_ptr<Material> coat, face, ear_, muzzleMat, noseMat, leg, tailMat, chestMat, collarMat;
};

Color legColour(const CatLook& l) {
    // There is no default case, so a compiler can warn when a pattern is added. Solid breaks out
    // to the plain base colour.
    switch (l.pattern) {
        case CoatPattern::Pointed: return l.point;
        case CoatPattern::Patched: return l.base;
        case CoatPattern::Tabby: return Color::LerpUnclamped(l.base, l.marking, 0.25f);
        case CoatPattern::Ticked: return Color::LerpUnclamped(l.base, l.marking, 0.3f);
        case CoatPattern::Solid: break;
    }
    return l.base;
}

Color earColour(const CatLook& l) {
    switch (l.pattern) {
        case CoatPattern::Pointed: return l.point;
        // Patched cats get coloured ears even though their base is white, in keeping with the
        // coloured caps painted on the head.
        case CoatPattern::Patched: return l.marking;
        case CoatPattern::Tabby:
        case CoatPattern::Ticked: return Color::LerpUnclamped(l.base, l.marking, 0.55f);
        case CoatPattern::Solid: break;
    }
    return Scale(l.base, 0.95f);
}

Color muzzleColour(const CatLook& l) {
    switch (l.pattern) {
        case CoatPattern::Pointed: return Color::LerpUnclamped(l.point, l.base, 0.15f);
        case CoatPattern::Patched: return l.base;
        case CoatPattern::Tabby:
        case CoatPattern::Ticked: return l.belly;
        case CoatPattern::Solid: break;
    }
    return l.base;
}

std::shared_ptr<Material> textured(const std::shared_ptr<Texture2D>& t, const std::string& name) {
    // White leaves the texture's own colours untinted.
    auto m = Lit(Color::white(), name);
    m->mainTexture = t;
    return m;
}

const CatAssets& assetsFor(const CatLook& look) {
    static std::array<CatAssets, kCatTemplateCount> cache;
    static std::mutex mutex;
    // Fetched before this function's lock is taken, so the two caches' mutexes are never held
    // together here and a slow first painting does not block callers that only need this cache.
    const CatTextures& tex = TexturesFor(look);
    std::lock_guard lock(mutex);
    // The slot is chosen by templateId alone and without a range check, so the id must be 0 to 20.
    // A changed copy of a look that keeps its id gets the assets made for the first one.
    CatAssets& a = cache[static_cast<size_t>(look.templateId)];
    if (a.body) return a;
    const CatBuild& b = look.build;
    const std::string n = look.breedName;
    const float R = b.headRadius;
    a.body = Ellipsoid(n + "_Body", {b.bodyWidth, b.bodyHeight, b.bodyLength}, {0, 0, 0}, 12, 20);
    a.head = Ellipsoid(n + "_Head", {R * b.cheek, R * 0.9f, R * 0.92f}, {0, 0, 0}, 16, 28);
    a.ear = b.foldedEars ? Cone(n + "_Ear", b.earWidth, b.earHeight, 8, 0.35f) : Cone(n + "_Ear", b.earWidth, b.earHeight, 8, 0.45f);
    a.muzzle = Ellipsoid(n + "_Muzzle", {R * 0.44f, R * 0.3f, R * 0.3f}, {0, 0, 0}, 8, 12);
    a.nose = Ellipsoid(n + "_Nose", {R * 0.13f, R * 0.09f, R * 0.08f}, {0, 0, 0}, 6, 8);
    // The length equals the height of the leg joint above the ground: BuildCat puts the body at
    // legLength + 0.55 bodyHeight and the joint 0.35 bodyHeight below that, which leaves legLength
    // + 0.2 bodyHeight. For look 3 this is 0.1275 + 0.02 = 0.1475. The minus sign makes the limb
    // hang down from its pivot.
    a.frontLeg = Limb(n + "_FrontLeg", -(b.legLength + b.bodyHeight * 0.2f), b.legRadius * 1.15f, b.legRadius, 10);
    a.backLeg = Limb(n + "_BackLeg", -(b.legLength + b.bodyHeight * 0.2f), b.legRadius * 1.5f, b.legRadius, 10);
    if (b.bobTail) {
        a.tail = Ellipsoid(n + "_Tail", Vector3{b.tailRadius}, {0, b.tailRadius * 0.6f, 0}, 8, 10);
        a.tailTip = Ellipsoid(n + "_TailTip", Vector3{b.tailRadius * 0.6f}, {0, 0, 0}, 6, 8);
    } else {
        // The two pieces take 0.55 and 0.45 of the tail length, and both use tailRadius where they
        // meet, so the tail has no step there. BuildCat places the tip at the same 0.55.
        a.tail = Limb(n + "_Tail", b.tailLength * 0.55f, b.tailRadius * 1.2f, b.tailRadius, 8);
        a.tailTip = Limb(n + "_TailTip", b.tailLength * 0.45f, b.tailRadius, b.tailRadius * 0.8f, 8);
    }
    a.chest = Ellipsoid(n + "_Chest", {b.bodyWidth * 0.8f, b.bodyHeight * 0.85f, b.bodyLength * 0.35f}, {0, 0, 0}, 10, 14);
    a.collar = Torus(n + "_Collar", R * 0.62f, R * 0.07f, 20, 6);

    a.coat = textured(tex.body, n + "_Coat");
    a.face = textured(tex.faceOpen, n + "_Face");
    a.ear_ = Lit(earColour(look), n + "_Ear");
    a.muzzleMat = Lit(muzzleColour(look), n + "_Muzzle");
    a.noseMat = Lit(look.nose, n + "_Nose");
    a.leg = Lit(legColour(look), n + "_Leg");
    a.tailMat = textured(tex.tail, n + "_Tail");
    // Solid looks have a belly equal to their base, so this blend leaves their chest in the plain
    // coat colour.
    a.chestMat = Lit(look.pattern == CoatPattern::Pointed ? look.belly : Color::LerpUnclamped(look.base, look.belly, 0.6f), n + "_Chest");
    static const Color collarColours[3] = {Rgb(200, 40, 50), Rgb(40, 110, 200), Rgb(240, 190, 40)};
    a.collarMat = Lit(collarColours[look.templateId % 3], n + "_Collar");
    return a;
}
}  // namespace

void BuildCat(GameObject& root, const CatLook& look) {
    const CatAssets& a = assetsFor(look);
    const CatBuild& b = look.build;
    const float R = b.headRadius;
    Transform* t = root.transform();
    const float bodyY = b.legLength + b.bodyHeight * 0.55f;

    GameObject* body = AddPart(t, "Body", a.body, a.coat, {0, bodyY, 0});
    Transform* bt = body->transform();
    AddPart(bt, "Chest", a.chest, a.chestMat, {0, -b.bodyHeight * 0.1f, b.bodyLength * 0.62f});

    // The neck joint sits at the front top of the body; the head above and ahead of it.
    GameObject* head = AddPart(bt, "Head", a.head, a.face, {0, b.bodyHeight * 0.55f + R * 0.55f, b.bodyLength * 0.82f});
    Transform* ht = head->transform();
    auto* blink = head->AddComponent<Swap_Tex>();
    blink->tex1 = TexturesFor(look).faceOpen;
    blink->tex2 = TexturesFor(look).faceClosed;
    // Interval and phase depend on the id so that different looks do not blink in step: id 10 gets
    // 3.2 + 0.3 = 3.5 and a phase of 3.7. Copies of one look share the same values.
    blink->interval = 3.2f + 0.1f * static_cast<float>(look.templateId % 7);
    blink->phase = 0.37f * static_cast<float>(look.templateId);
    AddPart(ht, "Collar", a.collar, a.collarMat, {0, -R * 0.72f, -R * 0.15f}, {-12, 0, 0});

    // Folded ears sit closer together and higher on the skull than upright ones.
    const float ex = R * b.cheek * (b.foldedEars ? 0.42f : 0.5f);
    const float ey = R * (b.foldedEars ? 0.8f : 0.62f);
    // Upright ears lean outwards; folded ones lie forwards and down over the brow like caps.
    Vector3 earTilt = b.foldedEars ? Vector3{58, 0, 24} : Vector3{-6, 0, 17};
    AddPart(ht, "Ear_L", a.ear, a.ear_, {-ex, ey, -R * 0.05f}, earTilt);
    // Both ears use one mesh; negating the x position and the z tilt mirrors it, while the forward
    // tilt stays the same.
    AddPart(ht, "Ear_R", a.ear, a.ear_, {ex, ey, -R * 0.05f}, {earTilt.x, 0, -earTilt.z});
    GameObject* muzzle = AddPart(ht, "Muzzle", a.muzzle, a.muzzleMat, {0, -R * 0.32f, R * 0.7f});
    // Placed relative to the muzzle, so from the head's centre the nose is at -0.12 R in height
    // and 0.97 R forward, just beyond the head's own depth of 0.92 R.
    AddPart(muzzle->transform(), "Nose", a.nose, a.noseMat, {0, R * 0.2f, R * 0.27f});

    // Together with bodyY this fixes the joint height that the leg meshes were cut to; changing
    // one without the other lifts the paws or sinks them.
    const float legY = -b.bodyHeight * 0.35f;
    const float lx = b.bodyWidth * 0.55f, lz = b.bodyLength * 0.6f;
    // Legs hang from the body's underside (the joint inside the body); their meshes are as long
    // as the joint is high, so the paws rest on y = 0.
    AddPart(bt, "Leg_FL", a.frontLeg, a.leg, {-lx, legY, lz});
    AddPart(bt, "Leg_FR", a.frontLeg, a.leg, {lx, legY, lz});
    AddPart(bt, "Leg_BL", a.backLeg, a.leg, {-lx, legY, -lz});
    AddPart(bt, "Leg_BR", a.backLeg, a.leg, {lx, legY, -lz});

    GameObject* tail;
    if (b.bobTail) {
        tail = AddPart(bt, "Tail", a.tail, a.tailMat, {0, b.bodyHeight * 0.25f, -b.bodyLength * 0.97f}, {-30, 0, 0});
        AddPart(tail->transform(), "TailTip", a.tailTip, a.tailMat, {0, b.tailRadius * 1.2f, -b.tailRadius * 0.2f});
    } else {
        tail = AddPart(bt, "Tail", a.tail, a.tailMat, {0, b.bodyHeight * 0.3f, -b.bodyLength * 0.92f}, {-55, 0, 0});
        // The tip turns 40 degrees back against the tail's -55, which leaves it at -15 to the
        // body, so the tail rises towards its end.
        AddPart(tail->transform(), "TailTip", a.tailTip, a.tailMat, {0, b.tailLength * 0.55f, 0}, {40, 0, 0});
    }
}

}  // namespace game::content
