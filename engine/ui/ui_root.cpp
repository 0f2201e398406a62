/*
 * Keeps the list of enabled roots, filled and emptied by the component hooks, and hands the layout
 * pass the live ones in drawing order.
 */
#include "engine/ui/ui_root.h"

#include "engine/core/services.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"

#include <algorithm>

namespace engine {
namespace {
// Handles, so an engine reset (which sends no hooks) leaves nothing dangling.
struct Roots {
    std::vector<Ref<UIRoot>> all;
};
std::vector<Ref<UIRoot>>& registry() { return Services::Get<Roots>().all; }
void drop(UIRoot* r) {
    std::erase_if(registry(), [r](const Ref<UIRoot>& x) { return !x || x.get() == r; });
}
}  // namespace

void UIRoot::OnEnable() {
    // Dropping first keeps a single entry per root, and enabling a root again moves it to the back
    // of the list.
    drop(this);
    registry().emplace_back(this);
}
void UIRoot::OnDisable() { drop(this); }
void UIRoot::OnDestroy() { drop(this); }

std::vector<UIRoot*> UIRoot::Active() {
    std::vector<UIRoot*> out;
    std::erase_if(registry(), [](const Ref<UIRoot>& x) { return !x; });
    for (auto& r : registry())
        if (!r->destroyPending() && r->isActiveAndEnabled()) out.push_back(r.get());
    // Stable, so roots of equal sortingOrder keep the order in which they were enabled and the
    // latest is drawn on top.
    std::stable_sort(out.begin(), out.end(), [](UIRoot* a, UIRoot* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UIRoot::VisitFields(FieldVisitor& v) const {
    v.Field("kind", kind, [](UIRootKind k) { return k == UIRootKind::Toolkit ? "Toolkit" : "Canvas"; });
    v.FieldIf(sortingOrder != 0, "sortingOrder", sortingOrder);
}

}  // namespace engine
