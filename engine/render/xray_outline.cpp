#include "engine/render/xray_outline.h"

#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {
std::vector<Ref<XRayOutline>>& registry() {
    static std::vector<Ref<XRayOutline>> r;
    return r;
}
void remove(XRayOutline* x) {
    std::erase_if(registry(), [x](const Ref<XRayOutline>& r) { return !r || r.get() == x; });
}
}  // namespace

void XRayOutline::OnEnable() {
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

void XRayOutline::DumpFields(FieldWriter& w) const {
    w.Field("color", fmt::format("{:.2f},{:.2f},{:.2f},{:.2f}", color.r, color.g, color.b, color.a));
}

}  // namespace engine
