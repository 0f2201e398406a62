#pragma once
// MeshFilter holds the mesh of an object; MeshRenderer draws it with a material. Every frame the
// culling stage decides per camera whether the renderer is seen, and sends OnBecameVisible /
// OnBecameInvisible to the components of the object when that changes.
#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <vector>

namespace engine {

class GameObject;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // This object's own copy (made on first use), so changing it leaves other users alone.
    std::shared_ptr<Mesh> mesh();
    void VisitFields(FieldVisitor& v) const override;

private:
    bool ownCopy_ = false;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own copy of the material (made on first use), as the classic `material`.
    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m);
    // Draw order inside a queue: lower first (transparent items sort by it before distance).
    int sortingOrder = 0;

    // Seen by at least one camera in the last culling pass.
    bool isVisible() const { return visible_; }
    // Whether culling has looked at it yet (a renderer not yet looked at is not "out of view").
    bool culledOnce() const { return culledOnce_; }
    // World box around the mesh, as of the last culling pass (computed now if it never ran).
    Bounds bounds() const;
    const Mesh* meshForDrawing() const;

    MeshRenderer();
    ~MeshRenderer() override;
    void VisitFields(FieldVisitor& v) const override;

    // Culling bookkeeping (the Visibility stage).
    bool visible_ = false;
    Bounds worldBounds_;
    Matrix4 localToWorld_{1};
    bool culledOnce_ = false;
    // What worldBounds_ and localToWorld_ were made from: the transform's matrix and the mesh's box.
    uint64_t boundsMatrixVersion_ = 0;
    Bounds boundsLocal_;
    mutable Ref<MeshFilter> filter_;  // looked up again once it reads empty
    size_t registryIndex_ = 0;
    bool materialOwned_ = false;
    // The x-ray outline this renderer belongs to in render pass `xrayFrame_` (0: none).
    int xrayGroup_ = 0;
    long xrayFrame_ = -1;
};

// Adds a MeshFilter and a MeshRenderer with `mesh` and `material` to `object`.
MeshRenderer* AddMeshRenderer(GameObject* object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

// Every MeshRenderer that exists (each leaves the list when it is freed).
const std::vector<MeshRenderer*>& AllMeshRenderers();

}  // namespace engine
