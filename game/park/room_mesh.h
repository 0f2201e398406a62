#pragma once
// Builds one vertex-coloured mesh out of many boxes and quads, so that a whole piece of the
// room (the planks of the floor, a wall's stripes, a bookcase with its books) is one draw.
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class RoomMesh {
public:
    explicit RoomMesh(std::string name);
    // A flat quad from corner `origin` along `right` and `up`; it faces up × right, so it is
    // seen from the side where `right` points to the viewer's right and `up` upwards.
    void Quad(engine::Vector3 origin, engine::Vector3 right, engine::Vector3 up, engine::Color colour);
    // An axis-aligned box, every face outwards.
    void Box(engine::Vector3 centre, engine::Vector3 size, engine::Color colour);
    // Hands the mesh to a new child part drawn with `material` (a white lit one when null: the
    // colours are the vertices'); null when nothing was added.
    engine::GameObject* AddTo(engine::Transform* parent, engine::Vector3 position = {0, 0, 0},
                              std::shared_ptr<engine::Material> material = nullptr);
    bool empty() const { return mesh_->vertices.empty(); }

private:
    std::shared_ptr<engine::Mesh> mesh_;
};

// A lit material of one colour, or an unlit one for what glows by itself (lamp shades, the sky).
std::shared_ptr<engine::Material> GlowMaterial(const engine::Color& c, const std::string& name);

}  // namespace game
