#pragma once
// Keeps a figure readable behind what stands in front of it: wherever another object covers
// one of its opaque renderers (its children's included), the covered part is drawn again as a
// tinted silhouette, strongest at its outline. The figure's own parts never tint each other.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/types.h"
#include "engine/render/mesh_renderer.h"

#include <vector>

namespace engine {

class XRayOutline : public Component {
public:
    // Alpha is the silhouette's strength at its outline.
    Color color{1, 1, 1, 0.75f};

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) const override;

    // Enabled outlines on active objects, in the order they were enabled.
    static std::vector<XRayOutline*> Active();
    // The renderers under the outline, looked up again every kRefreshPasses render passes (a
    // part added to the figure is outlined within half a second).
    const std::vector<Ref<MeshRenderer>>& renderers(long renderPass);
    static constexpr long kRefreshPasses = 30;
    // Groups a frame can tell apart (the stencil's values less the cleared one).
    static constexpr int kMaxGroups = 255;

private:
    std::vector<Ref<MeshRenderer>> renderers_;
    long foundAt_ = -1;
};

}  // namespace engine
