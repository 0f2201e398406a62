/*
 * Gives mesh and material holders copy-on-first-use access, and keeps a registry of renderers that
 * constructors join and destructors leave. Drawing and bounds queries reach the mesh through a
 * cached reference to the sibling MeshFilter.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {
namespace {
// A renderer owned by a static may go after the process's services; the registry then makes
// a new list for it that lives to the end.
struct Renderers {
    std::vector<MeshRenderer*> all;
};
std::vector<MeshRenderer*>& renderers() { return Services::Get<Renderers>().all; }
}  // namespace

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!ownCopy_ && sharedMesh) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        // The copy inherits the source's version number, so this moves it on: a source at version
        // 3 gives a copy at 4.
        sharedMesh->MarkChanged();
    }
    ownCopy_ = true;
    if (!sharedMesh) sharedMesh = Mesh::Create();
    return sharedMesh;
}

void MeshFilter::VisitFields(FieldVisitor& v) const { v.Show("mesh", sharedMesh ? sharedMesh->name : std::string("none")); }

std::shared_ptr<Material> MeshRenderer::material() {
    if (!materialOwned_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : Material::Create();
        materialOwned_ = true;
    }
    return sharedMaterial;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    // Clearing the flag makes the next material() call copy the new material instead of handing
    // out the shared one.
    materialOwned_ = false;
}

const Mesh* MeshRenderer::meshForDrawing() const {
    if (!filter_) filter_ = GetComponent<MeshFilter>();
    MeshFilter* f = filter_.get();
    // The pointer is borrowed: it stays valid only while something still holds the mesh.
    return f && f->sharedMesh ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    // After the first culling pass this is the cached box, so a move made since then shows only
    // after the next pass.
    if (culledOnce_) return worldBounds_;
    const Mesh* m = meshForDrawing();
    return m ? m->bounds().Transformed(transform()->localToWorldMatrix()) : Bounds(transform()->position(), {0, 0, 0});
}

MeshRenderer::MeshRenderer() {
    registryIndex_ = renderers().size();
    renderers().push_back(this);
}

MeshRenderer::~MeshRenderer() {
    auto& all = renderers();
    MeshRenderer* last = all.back();
    // Swap and pop avoids a search: with four entries, removing index 1 puts entry 3 in its place.
    // The moved renderer must learn its new index before the pop, and the list's order is not
    // stable.
    all[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    all.pop_back();
}


void MeshRenderer::VisitFields(FieldVisitor& v) const {
    v.Show("enabled", enabled());
    v.Show("isVisible", visible_);
    // Arguments are evaluated even when the condition is false, hence the second null check.
    v.ShowIf(sharedMaterial != nullptr, "material", sharedMaterial ? sharedMaterial->name : std::string());
}

MeshRenderer* AddMeshRenderer(GameObject* object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
    object->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = object->AddComponent<MeshRenderer>();
    r->sharedMaterial = std::move(material);
    return r;
}

const std::vector<MeshRenderer*>& AllMeshRenderers() { return renderers(); }

}  // namespace engine
