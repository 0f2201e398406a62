#pragma once
// Triangle geometry: positions with optional normals, colours and UVs, and an index list.
// Shared between renderers (std::shared_ptr); change it, then call the Recalculate helpers.
#include "engine/math/bounds.h"
#include "engine/math/types.h"
#include "engine/render/gpu_resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // empty or one per vertex
    std::vector<Color> colors;      // empty (white) or one per vertex
    std::vector<Vector2> uv;        // empty or one per vertex
    std::vector<uint32_t> triangles;

    static std::shared_ptr<Mesh> Create(std::string name = "Mesh");

    // Local box around the vertices; call after changing them.
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    // Empties the geometry but keeps a box it will fill (a particle mesh out of view is not
    // built, yet culling must still see where it would be).
    void ClearKeepingBounds(const Bounds& b);
    // Marks the geometry changed so the GPU copy is refreshed.
    void MarkChanged() { ++version_; }
    uint64_t version() const { return version_; }
    // Empty string when usable; otherwise what is wrong (index out of range, attribute count).
    std::string Validate() const;

    GpuSlot gpu;

private:
    Bounds bounds_;
    uint64_t version_ = 1;
};

// Unit primitives centred on the origin, clockwise front faces as seen from outside.
namespace Primitives {
std::shared_ptr<Mesh> Cube();
std::shared_ptr<Mesh> Plane(float size = 10, int cells = 10);  // in x-z, facing up
std::shared_ptr<Mesh> Quad();                                   // 1x1 in x-y, facing -z
std::shared_ptr<Mesh> Sphere(int rings = 12, int segments = 16); // radius 0.5
}  // namespace Primitives

}  // namespace engine
