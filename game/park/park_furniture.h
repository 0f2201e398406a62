#pragma once
// The pieces of the park's room (game/park/park_room.h gives the room's measures): the window
// in the back wall, the furniture along the walls and the toys on the floor.
namespace engine {
class Transform;
}

namespace game {
void buildWindow(engine::Transform* room);
void buildFurniture(engine::Transform* room);
void buildToys(engine::Transform* room);
}  // namespace game
