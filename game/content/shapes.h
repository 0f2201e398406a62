#pragma once
// Mesh builders for the procedural models. Geometry is built at its final size (no scale on
// the part's transform), so the children of an animated part are never sheared. Each shape
// is made once per name and parameters and then shared: change a copy (MeshFilter::mesh()),
// never the mesh handed out here.
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}

namespace game::content {

using engine::Color;
using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

// A surface of revolution about the y axis through `profile` points (radius, height), listed
// from the top, out, down and back in, so faces point outwards. A point given twice makes a
// hard edge. The x and z radii are multiplied by `xScale` and `zScale`; u runs with the angle
// from +x towards +z (the front, +z, at u = 0.25), v from the bottom (0) to the top (1).
std::shared_ptr<Mesh> Lathe(const std::string& name, const std::vector<Vector2>& profile, int segments,
                            float xScale = 1, float zScale = 1, Vector3 offset = {0, 0, 0});
// An ellipsoid with these radii around `centre`.
std::shared_ptr<Mesh> Ellipsoid(const std::string& name, Vector3 radii, Vector3 centre = {0, 0, 0}, int rings = 12,
                                int segments = 18);
// A capped tube along +y from 0 to `length` (negative: downwards), radius tapering from
// `r0` at the pivot to `r1` at the far end, rounded at the far end.
std::shared_ptr<Mesh> Limb(const std::string& name, float length, float r0, float r1, int segments = 10,
                           float zScale = 1);
// A cone from a base of radius `r` at y = 0 to its tip at `height`; `zScale` flattens it.
std::shared_ptr<Mesh> Cone(const std::string& name, float r, float height, int segments = 10, float zScale = 1);
// A closed cylinder from y = 0 to `height`.
std::shared_ptr<Mesh> Cylinder(const std::string& name, float r, float height, int segments = 16);
// A box of this size centred on `centre`.
std::shared_ptr<Mesh> Box(const std::string& name, Vector3 size, Vector3 centre = {0, 0, 0});
// A ring around the y axis: radius `R` to the middle of the tube, tube radius `r`.
std::shared_ptr<Mesh> Torus(const std::string& name, float R, float r, int segments = 32, int sides = 10);

std::shared_ptr<engine::Material> Lit(const Color& c, const std::string& name = "Lit");

// A mesh made once per key and shared by every model that asks for it again (the props and
// figures build their parts from here, so a new copy costs no geometry).
std::shared_ptr<Mesh> CachedMesh(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make);

// A child part with its mesh and material at a local pose (Euler degrees).
engine::GameObject* AddPart(engine::Transform* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                            std::shared_ptr<engine::Material> material, Vector3 position = {0, 0, 0},
                            Vector3 euler = {0, 0, 0});
// A child pivot without a mesh.
engine::GameObject* AddPivot(engine::Transform* parent, const std::string& name, Vector3 position = {0, 0, 0},
                             Vector3 euler = {0, 0, 0});

// Colour helpers.
Color Rgb(int r, int g, int b);
Color Scale(const Color& c, float f);

// Smooth value noise in 0..1 from integer hashing (the same everywhere, no generator state).
float Noise3(Vector3 p, unsigned seed);
float Hash01(int x, int y, unsigned seed);

}  // namespace game::content
