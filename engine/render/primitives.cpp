/*
 * Builds the basic shapes in code. The flat ones are put together from square grids by one helper,
 * while the sphere is laid out in rings and segments. Each sets normals and texture coordinates
 * directly and finishes by computing its bounds, and triangles are wound clockwise as seen from
 * the outside.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <utility>

namespace engine::Primitives {
namespace {
// A grid of `cells`² quads on the face with outward normal `n` and screen-up `u`, spanning
// `size`, its centre `n * offset`. The viewer outside looks along -n with right = up × forward.
void addFace(Mesh& m, Vector3 n, Vector3 u, float offset, float size, int cells) {
    // For a face towards -z with up +y this gives +x, the right-hand side for a viewer in front of
    // it.
    Vector3 r = glm::cross(u, -n);
    // Indices are offset by the vertices already present, so several faces can go into one mesh.
    auto base = static_cast<uint32_t>(m.vertices.size());
    const int row = cells + 1;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            // Both coordinates run from -0.5 to 0.5: with 2 cells they are -0.5, 0 and 0.5.
            float s = static_cast<float>(i) / static_cast<float>(cells) - 0.5f;
            float t = static_cast<float>(j) / static_cast<float>(cells) - 0.5f;
            m.vertices.push_back(n * offset + (r * s + u * t) * size);
            m.normals.push_back(n);
            m.uv.push_back({s + 0.5f, t + 0.5f});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint32_t bl = base + static_cast<uint32_t>(j * row + i), br = bl + 1;
            uint32_t tl = bl + static_cast<uint32_t>(row), tr = tl + 1;
            // With one cell and base 0 the corners are bl 0, br 1, tl 2 and tr 3, giving triangles
            // (2, 3, 1) and (2, 1, 0).
            m.triangles.insert(m.triangles.end(), {tl, tr, br, tl, br, bl});
        }
}
}  // namespace

std::shared_ptr<Mesh> Cube() {
    auto m = Mesh::Create("Cube");
    // Faces share no vertices, so the cube has 24 and its edges stay sharp.
    addFace(*m, {0, 0, -1}, {0, 1, 0}, 0.5f, 1, 1);
    addFace(*m, {0, 0, 1}, {0, 1, 0}, 0.5f, 1, 1);
    addFace(*m, {1, 0, 0}, {0, 1, 0}, 0.5f, 1, 1);
    addFace(*m, {-1, 0, 0}, {0, 1, 0}, 0.5f, 1, 1);
    // The up vector must not be parallel to the normal, or the right vector would be zero; top and
    // bottom therefore use z.
    addFace(*m, {0, 1, 0}, {0, 0, 1}, 0.5f, 1, 1);
    addFace(*m, {0, -1, 0}, {0, 0, -1}, 0.5f, 1, 1);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Plane(float size, int cells) {
    auto m = Mesh::Create("Plane");
    // Zero cells would divide by zero in the grid.
    addFace(*m, {0, 1, 0}, {0, 0, 1}, 0, size, cells < 1 ? 1 : cells);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Quad() {
    auto m = Mesh::Create("Quad");
    addFace(*m, {0, 0, -1}, {0, 1, 0}, 0, 1, 1);
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Sphere(int rings, int segments) {
    auto m = Mesh::Create("Sphere");
    // Fewer than 2 rings or 3 segments could not enclose a volume.
    rings = rings < 2 ? 2 : rings;
    segments = segments < 3 ? 3 : segments;
    for (int j = 0; j <= rings; ++j) {
        float lat = static_cast<float>(j) / static_cast<float>(rings) * 3.14159265f;
        // The last column repeats the first position with texture coordinate 1, so the texture
        // does not run backwards across the seam. The defaults give 13 x 17 = 221 vertices.
        for (int i = 0; i <= segments; ++i) {
            float lon = static_cast<float>(i) / static_cast<float>(segments) * 6.2831853f;
            Vector3 n{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            m->vertices.push_back(n * 0.5f);
            m->normals.push_back(n);
            m->uv.push_back({static_cast<float>(i) / static_cast<float>(segments), 1 - static_cast<float>(j) / static_cast<float>(rings)});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            // a and b are neighbours on one ring, c and d lie below them: with 16 segments the
            // first cell is 0, 1, 17, 18.
            uint32_t a = static_cast<uint32_t>(j * row + i), b = a + 1;
            uint32_t c = a + static_cast<uint32_t>(row), d = c + 1;
            for (auto tri : {std::array<uint32_t, 3>{a, b, d}, std::array<uint32_t, 3>{a, d, c}}) {
                Vector3 p0 = m->vertices[tri[0]], p1 = m->vertices[tri[1]], p2 = m->vertices[tri[2]];
                Vector3 face = glm::cross(p1 - p0, p2 - p0);
                // At the top a and b coincide, at the bottom c and d do, so each pole cell keeps
                // one triangle. The defaults leave 352.
                if (glm::dot(face, face) < 1e-14f) continue;  // collapsed at the poles
                // The sphere is centred on the origin, so the sum of the corners points outwards.
                // A negative product means the triangle faces inwards, and swapping two corners
                // turns it round.
                if (glm::dot(face, p0 + p1 + p2) < 0) std::swap(tri[1], tri[2]);
                m->triangles.insert(m->triangles.end(), tri.begin(), tri.end());
            }
        }
    m->RecalculateBounds();
    return m;
}

}  // namespace engine::Primitives
