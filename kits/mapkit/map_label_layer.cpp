/*
 * Writes the map's names over the 3D view. Each Draw gathers the labels of the finished tiles as
 * candidates, collects the screen boxes that names must avoid (tagged figures and HUD widgets),
 * lets PlaceLabels choose and position the names, and draws the result. The placed names and the
 * avoided boxes are kept until the next Draw, for callers that ask what was shown.
 */
#include "kits/mapkit/map_label_layer.h"

#include "engine/host/application.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_screen.h"
#include "kits/mapkit/geometry/tile_labels.h"
#include "kits/mapkit/map_tiles.h"

#include <algorithm>

namespace mapkit {
namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr Color kStreetInk{0.20f, 0.20f, 0.23f, 1};
constexpr Color kSupplyInk{0.07f, 0.22f, 0.52f, 1};
constexpr Color kParkInk{0.12f, 0.36f, 0.14f, 1};
constexpr Color kPlaceInk{0.32f, 0.22f, 0.12f, 1};
constexpr Color kHalo{1, 1, 1, 0.88f};

engine::FontStyle FontOf(const MapLabel& l) { return l.kind == LabelKind::Place ? engine::FontStyle::Bold : engine::FontStyle::Regular; }

Color InkOf(const MapLabel& l) {
    if (l.kind == LabelKind::Street) return kStreetInk;
    // The order matters: supply points are told by a priority at or above a threshold, so they are
    // taken out before the exact match for parks. Places that match neither get the general ink.
    if (l.priority >= kSupplyPointPriority) return kSupplyInk;
    if (l.priority == AreaPriority(AreaKind::Park)) return kParkInk;
    return kPlaceInk;
}

// Measures with the font that Draw writes with; if the two differed, the placed boxes would not
// fit the text.
float Width(const MapLabel& l, float sizePx) { return engine::UIDrawContext::TextWidth(l.text, sizePx, FontOf(l)); }

// The screen box round everything an object draws.
bool ScreenBoxOf(engine::GameObject* o, const engine::Camera::Projector& cam,
                 engine::ComponentsInChildrenCache<engine::MeshRenderer>& renderers, ScreenBox& out) {
    bool any = false;
    Vector3 lo{0, 0, 0}, hi{0, 0, 0};
    for (auto* r : renderers.Of(o)) {
        if (!r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
        const engine::Bounds b = r->bounds();
        // The first renderer's bounds replace the zero start values. Merging with them would
        // stretch every box to the world's origin.
        lo = any ? glm::min(lo, b.min()) : b.min();
        hi = any ? glm::max(hi, b.max()) : b.max();
        any = true;
    }
    if (!any) return false;
    const float h = static_cast<float>(engine::Screen::height());
    Vector2 a{1e9f, 1e9f}, z{-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick low or high on each axis, so the loop visits all eight corners:
        // i = 5 is binary 101 and gives hi.x, lo.y, hi.z.
        const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vector3 s = cam.WorldToScreenPoint(corner);
        // One corner without a positive depth gives up the whole box, as its projected point could
        // not bound the figure. Draw then tries the parent's box.
        if (s.z <= 0) return false;
        // Flips y from bottom-up to the top-left origin of ScreenBox: in a window 800 high, 600
        // becomes 200.
        a = glm::min(a, Vector2{s.x, h - s.y});
        z = glm::max(z, Vector2{s.x, h - s.y});
    }
    out.centre = (a + z) * 0.5f;
    out.half = (z - a) * 0.5f;
    out.angle = 0;
    return true;
}
}  // namespace

MapLabelLayer* MapLabelLayer::Find() {
    MapTiles* ring = MapTiles::Find();
    return ring ? ring->labelLayer() : nullptr;
}

void MapLabelLayer::Draw(engine::UIDrawContext& ctx) const {
    // Cleared before the early return, so shown() and keptClear() are empty, not stale, when there
    // is no camera or labels are switched off.
    shown_.clear();
    keptClear_.clear();
    engine::Camera* cam = engine::Camera::main();
    if (!tiles_ || !cam || !tiles_->showLabels) return;
    candidates_.clear();
    const MapTiles* ring = tiles_.get();
    for (auto& [id, e] : ring->tiles()) {
        engine::GameObject* o = e.object.get();
        if (!o || e.job) continue;
        auto* tile = o->GetComponent<MapTile>();
        if (!tile) continue;
        const Vector3 at = o->transform()->position();
        // Candidates point into the tile's own labels and occluders, so they are good only while
        // the tiles stay unchanged; nothing should read them after this call.
        for (const MapLabel& l : tile->labels) candidates_.push_back({&l, at + l.anchor, &tile->occluders, at});
    }
    const engine::Camera::Projector view = cam->projector();
    for (const std::string& tag : ring->labelsKeepClearOf)
        for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) {
            if (!o->activeInHierarchy()) continue;
            // A tagged part that draws nothing (a cat's tap box) stands for the figure it is part of.
            ScreenBox b;
            engine::Transform* parent = o->transform()->parent();
            if (ScreenBoxOf(o, view, renderers_, b) || (parent && ScreenBoxOf(parent->gameObject(), view, renderers_, b)))
                keptClear_.push_back(b);
        }
    // Nor under the HUD: every widget drawn over the map, but the panels that fill the screen.
    const float screenArea = static_cast<float>(engine::Screen::width()) * static_cast<float>(engine::Screen::height());
    for (const engine::LaidOutWidget& w : engine::UILayout::last()) {
        if (!w.visible || w.widget == this || w.alpha < 0.05f) continue;
        const engine::Rect px = engine::UIDraw::ToPixels(w.rect);
        // In a window of 1000 by 2000 the limit is 800,000 pixels: a 1000 by 300 bar is kept
        // clear, while a 1000 by 900 panel is ignored and names may run under it.
        if (px.width * px.height > 0.4f * screenArea) continue;
        keptClear_.push_back({{px.x + px.width / 2, px.y + px.height / 2}, {px.width / 2, px.height / 2}, 0});
    }
    // Sizes for a phone held at arm's length; never smaller than a phone's on a wide window.
    const float k = std::max(1.0f, engine::UIScreen::pixelsPerUnit());
    // All sizes grow together with k: at 2, text is 30 pixels, padding 6 and the repeat distance
    // 640. A scale of 0.8 is raised to 1, which keeps text at 15.
    LabelSizes sizes;
    sizes.streetPx = 15 * k;
    sizes.placePx = 15 * k;
    sizes.padPx = 3 * k;
    sizes.repeatDistancePx = 320 * k;
    // Names in the fog at the horizon would float on nothing.
    sizes.maxDistance = engine::RenderSettings::fog ? engine::RenderSettings::fogEndDistance * 0.8f : cam->farClipPlane;
    const auto placed = PlaceLabels(candidates_, *cam, keptClear_, sizes, Width);
    for (const PlacedLabel& p : placed) {
        ctx.TurnedText(p.label->text, p.box.centre, p.box.angle, p.sizePx, FontOf(*p.label), InkOf(*p.label), kHalo, 1.4f * k);
        // The text is copied because the label belongs to its tile, which may be gone by the time
        // shown() is read.
        shown_.push_back({p.label->text, p.label->kind, p.box});
    }
}

}  // namespace mapkit
