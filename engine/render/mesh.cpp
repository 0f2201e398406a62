/*
 * Maintains mesh data derived from the vertex and index arrays, and checks that those arrays
 * agree. Operations that change the mesh raise its version, which the GPU upload compares with its
 * own; direct edits to the public arrays do not, so they need a Recalculate call or MarkChanged
 * afterwards.
 */
#include "engine/render/mesh.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace engine {

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    return m;
}

void Mesh::ClearKeepingBounds(const Bounds& b) {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    bounds_ = b;
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starting from a real vertex rather than zero keeps the box of an off-centre mesh from
        // stretching to the origin.
        Vector3 lo = vertices[0], hi = vertices[0];
        for (auto& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    // Replaces any earlier normals and guarantees one per vertex.
    normals.assign(vertices.size(), Vector3{0, 0, 0});
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces in a left-handed space: (b-a) x (c-a) points out.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // Unused vertices and normals that cancel out have no direction, so they point up instead
        // of dividing by zero.
        n = len > 1e-12f ? n / len : Vector3{0, 1, 0};
    }
    MarkChanged();
}

std::string Mesh::Validate() const {
    auto bad = [&](const char* what, size_t n) {
        // An empty array is valid because attributes are optional.
        return n != 0 && n != vertices.size() ? fmt::format("mesh '{}': {} {} for {} vertices", name, n, what, vertices.size()) : "";
    };
    for (auto s : {bad("normals", normals.size()), bad("colours", colors.size()), bad("uvs", uv.size())})
        if (!s.empty()) return s;
    if (triangles.size() % 3 != 0) return fmt::format("mesh '{}': {} indices is not a whole number of triangles", name, triangles.size());
    for (auto i : triangles)
        if (i >= vertices.size()) return fmt::format("mesh '{}': index {} beyond {} vertices", name, i, vertices.size());
    return "";
}

}  // namespace engine
