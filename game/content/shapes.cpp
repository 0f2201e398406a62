/*
 * Supplies the meshes, materials, scene nodes and noise that models are put together from.
 * Ellipsoid, Limb, Cone and Cylinder only write a profile and pass it to Lathe, which turns it
 * around the y axis. Lathe, Torus and Box go through one cache keyed by their exact parameters, so
 * equal calls return the same mesh and changing a returned mesh changes it for every user.
 * Materials are not shared in this way.
 */
#include "game/content/shapes.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace game::content {
using namespace engine;

namespace {
// The cross product is twice the triangle's area, compared squared to avoid a root. This catches
// the triangles that collapse at a pole or between two equal profile points.
bool degenerate(const Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    return glm::dot(n, n) < 1e-14f;
}
}  // namespace

namespace {
// Exact text of the floats, so equal shapes share a key and different ones never do.
std::string shapeKey(const std::string& kind, const std::string& name, std::initializer_list<float> values,
                     const std::vector<Vector2>& points = {}) {
    // The name is part of the key, so the same shape under two names is built twice; the kind
    // keeps a box and a lathe of one name apart.
    std::string key = kind + "|" + name;
    for (float v : values) key += fmt::format("|{:a}", v);
    for (const auto& p : points) key += fmt::format("|{:a},{:a}", p.x, p.y);
    return key;
}

std::shared_ptr<Mesh> buildLathe(const std::string& name, const std::vector<Vector2>& profile, int segments, float xScale,
                                 float zScale, Vector3 offset);
std::shared_ptr<Mesh> buildTorus(const std::string& name, float R, float r, int segments, int sides);
}  // namespace

std::shared_ptr<Mesh> Lathe(const std::string& name, const std::vector<Vector2>& profile, int segments, float xScale,
                            float zScale, Vector3 offset) {
    std::string key = shapeKey("lathe", name, {static_cast<float>(segments), xScale, zScale, offset.x, offset.y, offset.z}, profile);
    // Capturing by reference is fine because CachedMesh runs the callback, if at all, before it
    // returns.
    return CachedMesh(key, [&] { return buildLathe(name, profile, segments, xScale, zScale, offset); });
}

std::shared_ptr<Mesh> Torus(const std::string& name, float R, float r, int segments, int sides) {
    std::string key = shapeKey("torus", name, {R, r, static_cast<float>(segments), static_cast<float>(sides)});
    return CachedMesh(key, [&] { return buildTorus(name, R, r, segments, sides); });
}

namespace {
// The profile must run from top to bottom; the other way round the faces would point inwards. Each
// profile point gets its own ring of vertices, so a point given twice separates the normals on its
// two sides and makes a hard edge, while a single point is shaded smoothly.
std::shared_ptr<Mesh> buildLathe(const std::string& name, const std::vector<Vector2>& profile, int segments, float xScale,
                                 float zScale, Vector3 offset) {
    auto m = Mesh::Create(name);
    const int rows = static_cast<int>(profile.size());
    segments = std::max(segments, 3);
    for (int j = 0; j < rows; ++j) {
        // v follows the index of the point, not the distance along the profile: the first row has
        // 1 and the last 0.
        float v = rows > 1 ? 1 - static_cast<float>(j) / static_cast<float>(rows - 1) : 0;
        // One vertex more than there are segments: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the closing quad.
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * Mathf::PI;
            const Vector2& p = profile[static_cast<size_t>(j)];
            m->vertices.push_back(offset + Vector3{p.x * std::cos(a) * xScale, p.y, p.x * std::sin(a) * zScale});
            m->uv.push_back({static_cast<float>(i) / static_cast<float>(segments), v});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i < segments; ++i) {
            uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i), b = a + 1;
            uint32_t c = a + row, d = c + 1;
            if (!degenerate(*m, a, b, d)) m->triangles.insert(m->triangles.end(), {a, b, d});
            if (!degenerate(*m, a, d, c)) m->triangles.insert(m->triangles.end(), {a, d, c});
        }
    m->RecalculateNormals();
    // The seam and the poles share positions but not vertices: give them one normal each.
    for (int j = 0; j < rows; ++j) {
        size_t first = static_cast<size_t>(j) * row, last = first + static_cast<size_t>(segments);
        // At a pole each vertex has seen only its neighbouring triangles; summing the whole row
        // gives the tip one direction. The tolerance also accepts the tiny negative radius that
        // sin gives at the lower pole of an Ellipsoid.
        if (profile[static_cast<size_t>(j)].x <= 1e-6f) {
            Vector3 sum{0, 0, 0};
            for (size_t k = first; k <= last; ++k) sum += m->normals[k];
            for (size_t k = first; k <= last; ++k) m->normals[k] = Vec3::Normalized(sum);
        } else {
            Vector3 n = Vec3::Normalized(m->normals[first] + m->normals[last]);
            m->normals[first] = m->normals[last] = n;
        }
    }
    m->RecalculateBounds();
    return m;
}
}  // namespace

std::shared_ptr<Mesh> Ellipsoid(const std::string& name, Vector3 radii, Vector3 centre, int rings, int segments) {
    std::vector<Vector2> profile;
    for (int j = 0; j <= rings; ++j) {
        float lat = static_cast<float>(j) / static_cast<float>(rings) * Mathf::PI;
        // The radius stays that of a unit circle because Lathe applies radii.x and radii.z; only
        // the height is scaled here.
        profile.push_back({std::sin(lat), std::cos(lat) * radii.y});
    }
    return Lathe(name, profile, segments, radii.x, radii.z, centre);
}

std::shared_ptr<Mesh> Limb(const std::string& name, float length, float r0, float r1, int segments, float zScale) {
    float len = std::abs(length);
    // A cap rounder than the limb is long would start on the far side of the pivot.
    r1 = std::min(r1, len);
    // Built hanging down from the pivot; flipped (and reversed, to keep faces outwards) for up.
    std::vector<Vector2> profile{{0, 0}, {r0, 0}, {r0, 0}};
    // A quarter circle closes the far end. For length 0.5 and r1 0.16 the side runs to 0.34 from
    // the pivot, and the cap covers the remaining 0.16.
    for (int k = 0; k <= 4; ++k) {
        float t = static_cast<float>(k) / 4 * Mathf::PI / 2;
        profile.push_back({r1 * std::cos(t), -len + r1 - r1 * std::sin(t)});
    }
    if (length > 0) {
        for (auto& p : profile) p.y = -p.y;
        std::reverse(profile.begin(), profile.end());
    }
    return Lathe(name, profile, segments, 1, zScale);
}

std::shared_ptr<Mesh> Cone(const std::string& name, float r, float height, int segments, float zScale) {
    // The rim point is doubled for a sharp edge between side and base; Cylinder does so at both
    // rims.
    return Lathe(name, {{0, height}, {r, 0}, {r, 0}, {0, 0}}, segments, 1, zScale);
}

std::shared_ptr<Mesh> Cylinder(const std::string& name, float r, float height, int segments) {
    return Lathe(name, {{0, height}, {r, height}, {r, height}, {r, 0}, {r, 0}, {0, 0}}, segments);
}

std::shared_ptr<Mesh> Box(const std::string& name, Vector3 size, Vector3 centre) {
    std::string key = shapeKey("box", name, {size.x, size.y, size.z, centre.x, centre.y, centre.z});
    return CachedMesh(key, [&] {
        auto m = Primitives::Cube();
        m->name = name;
        // Normals need no update: stretching a box along its axes does not turn its faces.
        for (auto& v : m->vertices) v = centre + v * size;
        m->RecalculateBounds();
        return m;
    });
}

namespace {
// The ring lies in the x-z plane around y. R reaches to the middle of the tube, so R 0.045 with r
// 0.007 gives an outer radius of 0.052.
std::shared_ptr<Mesh> buildTorus(const std::string& name, float R, float r, int segments, int sides) {
    auto m = Mesh::Create(name);
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * Mathf::PI;
        Vector3 centre{R * std::cos(a), 0, R * std::sin(a)};
        Vector3 out = Vec3::Normalized(centre);
        for (int k = 0; k <= sides; ++k) {
            float b = static_cast<float>(k) / static_cast<float>(sides) * 2 * Mathf::PI;
            // The normal is known exactly from the angle around the tube, so none has to be
            // computed from the triangles. Both loops repeat their first vertex at the end for the
            // texture seam, as in buildLathe.
            Vector3 n = out * std::cos(b) + Vector3{0, 1, 0} * std::sin(b);
            m->vertices.push_back(centre + n * r);
            m->normals.push_back(n);
            m->uv.push_back({static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(k) / static_cast<float>(sides)});
        }
    }
    const auto row = static_cast<uint32_t>(sides + 1);
    for (int i = 0; i < segments; ++i)
        for (int k = 0; k < sides; ++k) {
            uint32_t a = static_cast<uint32_t>(i) * row + static_cast<uint32_t>(k), b = a + 1, c = a + row, d = c + 1;
            for (auto tri : {std::array<uint32_t, 3>{a, b, d}, std::array<uint32_t, 3>{a, d, c}}) {
                Vector3 p0 = m->vertices[tri[0]], p1 = m->vertices[tri[1]], p2 = m->vertices[tri[2]];
                // Outwards is away from the middle of the tube.
                if (glm::dot(glm::cross(p1 - p0, p2 - p0), m->normals[tri[0]]) < 0) std::swap(tri[1], tri[2]);
                m->triangles.insert(m->triangles.end(), tri.begin(), tri.end());
            }
        }
    m->RecalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> CachedMesh(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // The lock is held while make runs, so two threads cannot build the same mesh twice. For that
    // reason make must not call CachedMesh itself: the mutex is not recursive and would deadlock.
    // If make throws, the slot stays empty and the next call tries again.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) slot = make();
    return slot;
}

// Makes a new material on each call; callers that want several parts to share one keep the
// pointer, as the figure does with its skin.
std::shared_ptr<Material> Lit(const Color& c, const std::string& name) {
    auto m = Material::Create(ShaderKind::Lit, name);
    m->setColor(c);
    return m;
}

GameObject* AddPart(Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                    std::shared_ptr<Material> material, Vector3 position, Vector3 euler) {
    GameObject* o = AddPivot(parent, name, position, euler);
    AddMeshRenderer(o, std::move(mesh), std::move(material));
    return o;
}

GameObject* AddPivot(Transform* parent, const std::string& name, Vector3 position, Vector3 euler) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform()->localPosition = position;
    o->transform()->setLocalEulerAngles(euler);
    return o;
}

Color Rgb(int r, int g, int b) { return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255, 1}; }
Color Scale(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

namespace {
uint32_t hash(int x, int y, int z, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates are valid input too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(z) * 2147483647u + seed * 144665u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// The low 24 bits fit a float exactly; dividing by the largest of them gives 0 to 1, both
// included.
float lattice(int x, int y, int z, unsigned seed) { return static_cast<float>(hash(x, y, z, seed) & 0xFFFFFF) / 16777215.0f; }
// The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease; 0.25 becomes
// about 0.156.
float smooth(float t) { return t * t * (3 - 2 * t); }
}  // namespace

float Hash01(int x, int y, unsigned seed) { return lattice(x, y, 0, seed); }

float Noise3(Vector3 p, unsigned seed) {
    // floor rather than a plain cast, which would round towards zero: -0.3 belongs to cell -1 with
    // fraction 0.7.
    int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y)), z = static_cast<int>(std::floor(p.z));
    float fx = smooth(p.x - static_cast<float>(x)), fy = smooth(p.y - static_cast<float>(y)), fz = smooth(p.z - static_cast<float>(z));
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The eight corners of the cell are blended along x into four values, then along y and z into
    // one. The result stays within 0 to 1 and equals the lattice value at whole coordinates.
    float c00 = lerp(lattice(x, y, z, seed), lattice(x + 1, y, z, seed), fx);
    float c10 = lerp(lattice(x, y + 1, z, seed), lattice(x + 1, y + 1, z, seed), fx);
    float c01 = lerp(lattice(x, y, z + 1, seed), lattice(x + 1, y, z + 1, seed), fx);
    float c11 = lerp(lattice(x, y + 1, z + 1, seed), lattice(x + 1, y + 1, z + 1, seed), fx);
    return lerp(lerp(c00, c10, fy), lerp(c01, c11, fy), fz);
}

}  // namespace game::content
