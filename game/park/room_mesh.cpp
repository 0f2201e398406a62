/*
 * Collects quads into the arrays of a single mesh and then hangs that mesh on a new object. Box()
 * is six calls to Quad(), and Quad() appends four vertices and two triangles. Add all shapes
 * before calling AddTo(), which computes the bounds from what is there.
 */
#include "game/park/room_mesh.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/shapes.h"

#include <glm/geometric.hpp>

namespace game {
using engine::Color;
using engine::Vector3;

RoomMesh::RoomMesh(std::string name) : mesh_(engine::Mesh::Create(std::move(name))) {}

void RoomMesh::Quad(Vector3 origin, Vector3 right, Vector3 up, Color colour) {
    auto& m = *mesh_;
    // right (1, 0, 0) with up (0, 1, 0) gives (0, 0, -1), the front face of Box(). The two edges
    // must not be zero or parallel, or there is no normal to normalise.
    const Vector3 n = glm::normalize(glm::cross(up, right));
    // Taken before the new corners go in, so the indices point at them: the second quad starts at
    // 4.
    const auto base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 corners[4] = {origin, origin + right, origin + up, origin + right + up};
    const engine::Vector2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        m.vertices.push_back(corners[k]);
        m.normals.push_back(n);
        m.colors.push_back(colour);
        m.uv.push_back(uv[k]);
    }
    // Clockwise as seen from the front, as the renderer expects.
    const uint32_t bl = base, br = base + 1, tl = base + 2, tr = base + 3;
    m.triangles.insert(m.triangles.end(), {tl, tr, br, tl, br, bl});
}

void RoomMesh::Box(Vector3 c, Vector3 s, Color colour) {
    const Vector3 h = s * 0.5f;
    const Vector3 x{s.x, 0, 0}, y{0, s.y, 0}, z{0, 0, s.z};
    Quad(c + Vector3{-h.x, -h.y, -h.z}, x, y, colour);   // front (−z)
    Quad(c + Vector3{h.x, -h.y, h.z}, -x, y, colour);    // back (+z)
    Quad(c + Vector3{h.x, -h.y, -h.z}, z, y, colour);    // right (+x)
    Quad(c + Vector3{-h.x, -h.y, h.z}, -z, y, colour);   // left (−x)
    Quad(c + Vector3{-h.x, h.y, -h.z}, x, z, colour);    // top
    Quad(c + Vector3{-h.x, -h.y, h.z}, x, -z, colour);   // bottom
}

engine::GameObject* RoomMesh::AddTo(engine::Transform* parent, Vector3 position,
                                    std::shared_ptr<engine::Material> material) {
    if (empty()) return nullptr;
    mesh_->RecalculateBounds();
    auto* o = engine::GameObject::Create(mesh_->name, parent);
    o->transform()->localPosition = position;
    // The mesh is shared, not copied: this builder keeps its own pointer to it.
    engine::AddMeshRenderer(o, mesh_, material ? std::move(material) : content::Lit(Color::white(), mesh_->name));
    return o;
}

std::shared_ptr<engine::Material> GlowMaterial(const Color& c, const std::string& name) {
    auto m = engine::Material::Create(engine::ShaderKind::Unlit, name);
    m->setColor(c);
    return m;
}

}  // namespace game
