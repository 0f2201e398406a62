/*
 * Keeps colours and floats in maps keyed by property name; reading a missing one gives a default
 * and adds no entry.
 */
#include "engine/render/material.h"

namespace engine {

Material::Material(ShaderKind s, std::string n) : name(std::move(n)), shader(s) {
    // Queue 1000 places a sky before ordinary geometry at 2000.
    if (s == ShaderKind::Sky) renderQueue = RenderQueue::Background;
}

std::shared_ptr<Material> Material::Create(ShaderKind s, std::string n) { return std::make_shared<Material>(s, std::move(n)); }

std::shared_ptr<Material> Material::CreateSky(const Color& top, const Color& horizon, const Color& bottom, std::string n) {
    auto m = Create(ShaderKind::Sky, std::move(n));
    m->SetColor("_TopColor", top);
    m->SetColor("_HorizonColor", horizon);
    m->SetColor("_BottomColor", bottom);
    return m;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    // White is neutral in the surface shader's multiplication, so an unset colour leaves the
    // texture as it is.
    return it != colors_.end() ? it->second : Color::white();
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : fallback;
}

Color Material::effectiveColor() const {
    // The product is computed on each call, so a changed tint takes effect at once.
    return color() * GetColor("_TintColor");
}

}  // namespace engine
