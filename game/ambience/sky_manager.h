#pragma once
// Sky, fog and a darkening overlay by the local hour: five looks from night (0) to midday (4),
// chosen once when the scene starts.
#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

#include <memory>
#include <vector>

namespace game {

class SkyManager : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> SkyMaterials;
    std::vector<engine::Color> BlackColors;
    std::vector<engine::Color> FogColors;
    engine::Ref<engine::MeshRenderer> BlackRender;

    // Look index for a local hour 0..23.
    static int LookIndex(int hour);
    void Start() override;
    void ChangeSkybox(std::shared_ptr<engine::Material> newSkybox);
    int lookIndex() const { return index_; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    int index_ = -1;
};

}  // namespace game
