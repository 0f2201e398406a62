/*
 * Tracks the enabled outlines in a shared registry and caches, for each one, the mesh renderers
 * found beneath its object. Enabling adds an entry, disabling or destroying removes it, and
 * Active() filters what remains at the time of the call.
 */
#include "engine/render/xray_outline.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {
struct Outlines {
    std::vector<Ref<XRayOutline>> enabled;
};
std::vector<Ref<XRayOutline>>& registry() { return Services::Get<Outlines>().enabled; }
void remove(XRayOutline* x) {
    // Also sweeps out references that have gone null, whichever outline is being removed.
    std::erase_if(registry(), [x](const Ref<XRayOutline>& r) { return !r || r.get() == x; });
}
}  // namespace

const std::vector<Ref<MeshRenderer>>& XRayOutline::renderers(long renderPass) {
    // With a lookup at pass 10, passes 11 to 39 reuse the list and pass 40 searches again. A pass
    // number lower than the stored one also forces a search.
    if (foundAt_ < 0 || renderPass - foundAt_ >= kRefreshPasses || renderPass < foundAt_) {
        foundAt_ = renderPass;
        renderers_.clear();
        for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>()) renderers_.emplace_back(r);
    }
    return renderers_;
}

void XRayOutline::OnEnable() {
    foundAt_ = -1;
    // Removing first prevents a duplicate entry and puts a re-enabled outline last.
    remove(this);
    registry().emplace_back(this);
}
void XRayOutline::OnDisable() { remove(this); }
void XRayOutline::OnDestroy() { remove(this); }

std::vector<XRayOutline*> XRayOutline::Active() {
    std::vector<XRayOutline*> out;
    for (auto& ref : registry())
        if (XRayOutline* x = ref.get(); x && x->isActiveAndEnabled() && !x->destroyPending()) out.push_back(x);
    return out;
}

void XRayOutline::VisitFields(FieldVisitor& v) const {
    v.Field("color", color, [](const Color& c) { return fmt::format("{:.2f},{:.2f},{:.2f},{:.2f}", c.r, c.g, c.b, c.a); });
}

}  // namespace engine
