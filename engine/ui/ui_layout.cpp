#include "engine/ui/ui_layout.h"

#include "engine/host/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/modal.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {
namespace {
std::vector<LaidOutWidget> results;
long pass = 0;
Rect windowRect;  // the whole window in UI units, for veils


// Rectangles that do not meet give zero size, never a negative one: spans 0 to 10 and 20 to 30
// yield start 20 and width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// What one object brings to the pass. Finding it takes a dynamic_cast per component, so it is
// remembered per object and checked against the object's component list: components are only
// appended or removed, so the count and the newest component's id tell when it is stale.
struct Parts {
    RectTransform* rect = nullptr;
    Modal* modal = nullptr;
    // At most four widgets per object take part; scan passes over further ones.
    Widget* widgets[4] = {};
    int widgetCount = 0;
    int depth = 0;
};
struct CachedParts {
    // The cache is keyed by address, and a new object may be allocated where a dead one was; the
    // id tells them apart.
    int objectId;
    size_t componentCount;
    int lastComponentId;
    Parts parts;
};
std::unordered_map<const GameObject*, CachedParts> partsCache;

Parts scan(const GameObject* o) {
    Parts p;
    for (auto& c : o->components()) {
        if (auto* r = dynamic_cast<RectTransform*>(c.get())) p.rect = r;
        else if (auto* m = dynamic_cast<Modal*>(c.get())) p.modal = m;
        else if (auto* w = dynamic_cast<Widget*>(c.get()); w && p.widgetCount < 4) p.widgets[p.widgetCount++] = w;
    }
    return p;
}
const Parts& partsOf(const GameObject* o) {
    const auto& list = o->components();
    int last = list.empty() ? 0 : list.back()->GetInstanceID();
    auto it = partsCache.find(o);
    if (it == partsCache.end() || it->second.objectId != o->GetInstanceID() || it->second.componentCount != list.size() ||
        it->second.lastComponentId != last)
        it = partsCache.insert_or_assign(o, CachedParts{o->GetInstanceID(), list.size(), last, scan(o)}).first;
    Parts& p = it->second.parts;
    p.depth = p.widgetCount > 0 ? p.widgets[0]->depth : 0;
    return p;
}
int depthOf(const GameObject* o) { return partsOf(o).depth; }
}  // namespace

struct UILayout::Frame {
    Vector2 centre;
    Vector2 size;   // own units, as children see it
    Vector2 scale;  // UI units per own unit
    // Already in UI units and cut by each clipping ancestor.
    Rect clip;
    float alpha;
};

void UILayout::visit(GameObject* o, const Frame& parent, UIRootKind kind, bool isRoot) {
    if (!o->activeSelf() || o->destroyPending()) return;
    const Parts& cached = partsOf(o);
    // A modal waiting for the one shown is not there yet.
    if (cached.modal && cached.modal->enabled() && !cached.modal->presented()) return;
    // Components being destroyed still sit in the list until the end of the frame.
    Parts parts;
    parts.rect = cached.rect && !cached.rect->destroyPending() ? cached.rect : nullptr;
    for (int i = 0; i < cached.widgetCount; ++i)
        if (!cached.widgets[i]->destroyPending()) parts.widgets[parts.widgetCount++] = cached.widgets[i];
    Vector2 size = isRoot ? UIScreen::size() : parent.size;
    if (parts.rect) {
        if (!isRoot) {
            parts.rect->followAnchor(parent.size);
            size = parts.rect->SizeIn(parent.size);
        } else {
            parts.rect->sizeDelta = size;
            parts.rect->anchorMin = parts.rect->anchorMax = {0.5f, 0.5f};
        }
    }
    const Transform* t = o->transform();
    Frame f;
    if (isRoot) {
        f.centre = {0, 0};
        f.scale = {1, 1};
    } else {
        f.centre = parent.centre + parent.scale * Vector2{t->localPosition.x, t->localPosition.y};
        f.scale = parent.scale * Vector2{t->localScale.x, t->localScale.y};
    }
    f.size = size;
    Vector2 extent = glm::abs(size * f.scale);
    Rect rect{f.centre.x - extent.x * 0.5f, f.centre.y - extent.y * 0.5f, extent.x, extent.y};
    if (parts.rect && parts.rect->fillsWindow) rect = windowRect;
    if (parts.rect) parts.rect->worldRect_ = rect;
    f.alpha = parent.alpha;
    f.clip = parent.clip;
    for (int i = 0; i < parts.widgetCount; ++i) f.alpha *= parts.widgets[i]->alpha;
    for (int i = 0; i < parts.widgetCount; ++i) {
        Widget* w = parts.widgets[i];
        bool seen = w->enabled() && f.alpha > 0.001f && Overlaps(rect, parent.clip);
        w->clip_ = parent.clip;
        w->finalAlpha_ = f.alpha;
        w->worldScale_ = std::abs(f.scale.y);
        w->visible_ = seen;
        w->layoutPass_ = pass;
        results.push_back({w, kind, rect, parent.clip, f.alpha, seen});
        if (w->enabled() && w->ClipsChildren()) f.clip = intersect(f.clip, rect);
    }
    auto& kids = o->children();
    bool sorted = true;
    for (size_t i = 1; i < kids.size() && sorted; ++i) sorted = depthOf(kids[i - 1].get()) <= depthOf(kids[i].get());
    if (sorted) {
        for (auto& k : kids) visit(k.get(), f, kind, false);
    } else {
        std::vector<GameObject*> order;
        for (auto& k : kids) order.push_back(k.get());
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return depthOf(a) < depthOf(b); });
        for (auto* k : order) visit(k, f, kind, false);
    }
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool UILayout::Overlaps(const Rect& r, const Rect& clip) {
    return r.x < clip.xMax() && r.xMax() > clip.x && r.y < clip.yMax() && r.yMax() > clip.y;
}

const std::vector<LaidOutWidget>& UILayout::Run() {
    results.clear();
    // Entries of destroyed objects are dropped now and then; live ones are found again cheaply.
    if (partsCache.size() > 8192) partsCache.clear();
    ++pass;
    // Everything on the window is seen, also beside the column on a wide window.
    Vector2 a = UIScreen::InputToUI({0, 0});
    Vector2 b = UIScreen::InputToUI({static_cast<float>(std::max(1, Screen::width())),
                                     static_cast<float>(std::max(1, Screen::height()))});
    Frame top;
    top.clip = {a.x, a.y, b.x - a.x, b.y - a.y};
    windowRect = top.clip;
    Modal::Arbitrate();
    top.alpha = 1;
    for (UIRoot* root : UIRoot::Active()) {
        GameObject* o = root->gameObject();
        if (!o->activeInHierarchy()) continue;
        visit(o, top, root->kind, true);
    }
    return results;
}

const std::vector<LaidOutWidget>& UILayout::last() { return results; }

long UILayout::passCount() { return pass; }

Widget* UILayout::HitTest(Vector2 ui, const UIRootKind* kind) {
    // Later entries are drawn on top, so the first match from the back is the topmost. It may be a
    // widget that only blocks, so callers check TakesInput themselves.
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        if (!it->visible || (kind && it->kind != *kind)) continue;
        Widget* w = it->widget;
        if (!(w->TakesInput() || w->blocksPointer)) continue;
        if (it->rect.Contains(ui) && it->clip.Contains(ui)) return w;
    }
    return nullptr;
}

}  // namespace engine
