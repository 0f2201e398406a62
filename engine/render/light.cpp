/*
 * Keeps one service-held list of enabled lights, which the enable, disable and destroy hooks edit
 * and activeLights() filters into raw pointers for the caller.
 */
#include "engine/render/light.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"

#include <algorithm>

namespace engine {
namespace {
struct Lights {
    std::vector<Ref<Light>> enabled;
};
std::vector<Ref<Light>>& lights() { return Services::Get<Lights>().enabled; }
void remove(Light* l) {
    // Empty references are swept out along with l, so entries whose light is gone don't pile up.
    std::erase_if(lights(), [l](const Ref<Light>& r) { return !r || r.get() == l; });
}
}  // namespace

void Light::OnEnable() {
    // Removing first prevents duplicates and moves a re-enabled light to the end.
    remove(this);
    lights().emplace_back(this);
}
void Light::OnDisable() { remove(this); }
void Light::OnDestroy() { remove(this); }

std::vector<Light*> Light::activeLights() {
    std::vector<Light*> out;
    for (auto& r : lights())
        if (Light* l = r.get(); l && l->isActiveAndEnabled() && !l->destroyPending()) out.push_back(l);
    return out;
}

void Light::VisitFields(FieldVisitor& v) const {
    v.Field("type", type, [](LightType t) { return t == LightType::Directional ? "Directional" : "Point"; });
    v.Field("intensity", intensity);
}

}  // namespace engine
