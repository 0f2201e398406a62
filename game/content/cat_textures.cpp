/*
 * Paints each look's coat, open-eyed and closed-eyed faces and tail into textures, pixel by pixel.
 * For coat and face a pixel is mapped to a point on a unit sphere, and CoatColor turns that point
 * into a colour from the look's pattern and seeded noise; the face painter puts the eyes on top.
 * Results are kept in one mutex-guarded cache that TexturesFor fills on demand. A worker thread
 * can fill it ahead of time through the same function, so a look is painted by whichever thread
 * asks first.
 */
#include "game/content/cat_textures.h"

#include "engine/math/mathf.h"
#include "game/content/shapes.h"

#include <array>
#include <cmath>
#include <mutex>

namespace game::content {
namespace {
using namespace engine;

constexpr int kW = 256, kH = 128;

// Columns run round the sphere from +x through +z, and rows from the bottom pole to the top. Pixel
// (64, 64) lands close to (0, 0, 1), the front. The pattern sits correctly only on a mesh whose
// texture coordinates follow the same layout.
Vector3 spherePoint(int x, int y) {
    float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
    float a = u * 2 * Mathf::PI, lat = (1 - v) * Mathf::PI;
    return {std::sin(lat) * std::cos(a), std::cos(lat), std::sin(lat) * std::sin(a)};
}

template <typename F>
std::shared_ptr<Texture2D> paint(const std::string& name, int w, int h, F colourAt) {
    auto t = Texture2D::Create(w, h);
    t->name = name;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, colourAt(x, y));
    t->Apply();
    return t;
}

// Degrees from the front of the head: dx towards the viewer's right, dy up.
struct FaceSpot {
    float dx, dy;
};
FaceSpot faceSpot(int x, int y) {
    float lon = (static_cast<float>(x) + 0.5f) / kW * 360.0f, lat = (static_cast<float>(y) + 0.5f) / kH * 180.0f - 90.0f;
    // The front lies a quarter of the way across the texture, hence the 90. Longitude is not
    // wrapped, so dx runs from about -89 to 269; the eyes lie close enough to the front not to
    // need it.
    return {lon - 90.0f, lat};
}

// Paints one eye centred at (cx, cy) degrees, radius r; false when the spot is outside it.
bool eye(const CatLook& look, FaceSpot s, float cx, float cy, float r, bool open, Color& out) {
    float dx = s.dx - cx, dy = s.dy - cy;
    // Almond eyes for the slim breeds, round ones for the cobby.
    float squash = look.build.cheek < 1 ? 1.35f : 1.05f;
    // The factor on dy flattens the eye: with r = 9.5 and squash 1.35 the iris reaches only about
    // 7 degrees up and down.
    float d = std::sqrt(dx * dx + dy * dy * squash * squash);
    if (open) {
        // The tests run from the outside in and the first match wins: dark rim, highlight, pupil,
        // iris. The highlight comes before the pupil so that it lies over it, and it is offset the
        // same way in both eyes, like a reflection of one light.
        if (d > r * 1.18f) return false;
        if (d > r) { out = Rgb(30, 24, 22); return true; }
        Vector2 hl{dx - r * 0.32f, dy - r * 0.36f};
        if (hl.x * hl.x + hl.y * hl.y < r * r * 0.06f) { out = Color::white(); return true; }
        if (std::abs(dx) < r * 0.2f && std::abs(dy) < r * 0.85f) { out = Rgb(14, 12, 12); return true; }
        out = Color::LerpUnclamped(look.eye, Scale(look.eye, 0.6f), d / r);
        return true;
    }
    if (std::abs(dx) > r * 1.1f) return false;
    float line = cy - r * 0.15f - 0.35f * dx * dx / r;
    if (std::abs(dy - line) > 1.3f) return false;
    out = Rgb(30, 24, 22);
    return true;
}

std::shared_ptr<Texture2D> faceTexture(const CatLook& look, bool open) {
    const float r = look.build.cheek < 1 ? 9.5f : 10.5f;
    // A wider head stretches the texture sideways, so the angle shrinks to keep the eyes about
    // equally far apart for the head's size: cheek 0.9 gives 25.6 degrees and cheek 1.3 gives
    // 17.7, both near 0.39 head radii from the middle.
    const float spread = 23 / std::max(look.build.cheek, 0.8f);
    return paint(std::string(look.breedName) + (open ? "_FaceOpen" : "_FaceClosed"), kW, kH, [&](int x, int y) {
        FaceSpot s = faceSpot(x, y);
        Color c;
        if (eye(look, s, -spread, 9, r, open, c) || eye(look, s, spread, 9, r, open, c)) return c;
        return CoatColor(look, spherePoint(x, y), true);
    });
}

std::shared_ptr<Texture2D> tailTexture(const CatLook& look) {
    return paint(std::string(look.breedName) + "_Tail", 8, 64, [&](int, int y) {
        float v = (static_cast<float>(y) + 0.5f) / 64;  // 1 at the root
        switch (look.pattern) {
            // The sine repeats every 0.165 of the height, which makes about six rings, and the
            // lowest 12 percent is solid marking for a dark tip.
            case CoatPattern::Tabby: return std::sin(v * 38) > 0.2f || v < 0.12f ? look.marking : look.base;
            case CoatPattern::Ticked: return Color::LerpUnclamped(look.base, look.marking, v < 0.15f ? 0.9f : 0.25f);
            case CoatPattern::Pointed: return Color::LerpUnclamped(look.point, look.base, std::max(0.0f, v - 0.8f) * 2);
            case CoatPattern::Patched: return look.marking;
            case CoatPattern::Solid: break;
        }
        return look.base;
    });
}
}  // namespace

Color CoatColor(const CatLook& look, Vector3 p, bool head) {
    // Each template id gets its own seed, so looks of one breed differ in their markings too,
    // while repainting a look gives the same result.
    const unsigned seed = static_cast<unsigned>(look.templateId) * 7919u + 17u;
    float plush = 0.93f + 0.14f * Noise3(p * 9.0f, seed);
    Color c = look.base;
    switch (look.pattern) {
        case CoatPattern::Solid:
            // A silvery sheen where the light catches the tips.
            c = Color::LerpUnclamped(c, Scale(c, 1.25f), Noise3(p * 30.0f, seed + 1) * 0.35f);
            break;
        case CoatPattern::Ticked: {
            float grain = Noise3(p * 44.0f, seed);
            // Squaring the grain keeps most of the coat near the base: 0.5 mixes in about 19
            // percent of the marking and 1.0 gives 75 percent.
            c = Color::LerpUnclamped(look.base, look.marking, grain * grain * 0.75f);
            if (!head && p.y > 0.75f) c = Color::LerpUnclamped(c, look.marking, (p.y - 0.75f) * 2.4f);
            // The clamp matters because the blend itself has no limit: at p.y = -1 the factor
            // would be 1.95 and overshoot the belly colour. It reaches 1 at about p.y = -0.68.
            if (p.y < -0.35f) c = Color::LerpUnclamped(c, look.belly, Mathf::Clamp01((-p.y - 0.35f) * 3));
            break;
        }
        case CoatPattern::Tabby: {
            bool mark;
            if (head) {
                // Brow lines forming an "M", and a stripe back from each eye.
                bool brow = p.y > 0.42f && p.z > 0.2f && std::sin(p.x * 34.0f) > 0.35f;
                bool cheek = std::abs(p.x) > 0.55f && p.z > 0 && std::abs(p.y - 0.05f + p.z * 0.1f) < 0.05f;
                mark = brow || cheek || (p.y > 0.6f && p.z < 0.2f && std::sin(p.x * 22.0f) > 0.2f);
            } else {
                float wobble = Noise3(p * 3.0f, seed) * 3.5f;
                mark = std::sin(p.z * 15.0f + wobble) > 0.35f || p.y > 0.88f;
            }
            if (mark) c = look.marking;
            // Tested after the markings so that the belly, and the chin on the head, stay clear of
            // stripes.
            if (p.y < -0.45f || (head && p.y < -0.25f && p.z > 0.55f)) c = look.belly;
            break;
        }
        case CoatPattern::Patched: {
            float n1 = Noise3(p * 2.3f + Vector3{3, 1, 7}, seed);
            float n2 = Noise3(p * 2.8f + Vector3{11, 5, 2}, seed + 3);
            // Caps over the top of the head and patches over back and hips; white below.
            float bias = head ? (p.y - 0.05f) * 0.7f - (p.z > 0.6f && p.y < 0.35f ? 0.6f : 0) : p.y * 0.25f;
            // The bias shifts the threshold by height. On the body the top needs noise above 0.37
            // and the bottom above 0.87, so patches gather on the back. On the head the 0.6
            // penalty keeps the muzzle white.
            if (n1 + bias > 0.62f) c = look.marking;
            else if (n2 + bias > 0.66f) c = look.marking2;
            break;
        }
        case CoatPattern::Pointed: {
            if (head) {
                // The mask: darkest round the muzzle, fading towards the crown and cheeks.
                float d = glm::length(p - Vector3{0, -0.3f, 0.95f});
                // Pure point colour up to a distance of 0.35 from the muzzle, pure base from 0.975
                // on.
                c = Color::LerpUnclamped(look.point, look.base, Mathf::Clamp01((d - 0.35f) * 1.6f));
            } else {
                // Above the middle -p.y is negative, and the clamp holds those points at the base
                // colour.
                c = Color::LerpUnclamped(look.base, look.belly, Mathf::Clamp01(-p.y));
                if (p.z < -0.6f) c = Color::LerpUnclamped(c, look.point, (-p.z - 0.6f) * 1.2f);
            }
            break;
        }
    }
    return Scale(c, plush);
}

namespace {
struct Painted {
    std::array<CatTextures, kCatTemplateCount> looks;
    std::mutex mutex;
};
Painted& painted() {
    static Painted p;
    return p;
}
}  // namespace

// The lock is held while painting, so a caller may wait for another look to finish. The returned
// reference stays usable after unlocking because a filled slot is not written again.
const CatTextures& TexturesFor(const CatLook& look) {
    Painted& p = painted();
    std::lock_guard lock(p.mutex);
    CatTextures& t = p.looks[static_cast<size_t>(look.templateId)];
    if (!t.body) {
        t.body = paint(std::string(look.breedName) + "_Coat", kW, kH,
                       [&](int x, int y) { return CoatColor(look, spherePoint(x, y), false); });
        t.faceOpen = faceTexture(look, true);
        t.faceClosed = faceTexture(look, false);
        t.tail = tailTexture(look);
    }
    return t;
}

// The caller must keep the returned thread: destroying it requests a stop and joins, which would
// block at once and cut the painting short.
std::jthread PaintEveryLookOnWorker() {
    // What the worker uses is made before the thread object, so that it also outlives it: a
    // quit while the worker paints stops and joins it before the cache goes.
    painted();
    (void)CatLookFor(0);
    return std::jthread([](std::stop_token stop) {
        // The stop request is checked between looks, so joining waits for the look in progress.
        // Looks already painted are found in the cache and skipped.
        for (int id = 0; id < kCatTemplateCount && !stop.stop_requested(); ++id) TexturesFor(CatLookFor(id));
    });
}

}  // namespace game::content
