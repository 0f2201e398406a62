#pragma once
// A light: directional (along the object's forward axis, everywhere) or point (from the object's
// position, fading to nothing at `range`). The renderer uses the first directional light and up
// to kMaxPointLights point lights.
#include "engine/core/component.h"
#include "engine/math/types.h"

#include <vector>

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    unsigned cullingMask = ~0u;

    static constexpr int kMaxPointLights = 4;
    // Enabled lights on active objects, in the order they were enabled.
    static std::vector<Light*> activeLights();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;
};

}  // namespace engine
