#pragma once
// Coat and face textures of a cat look, painted from the coat pattern. All are maps of a
// sphere (u: angle from +x towards +z, the front at u = 0.25; v: bottom to top), as the
// ellipsoid meshes are mapped.
#include "engine/render/texture.h"
#include "game/content/cat_looks.h"

#include <memory>
#include <thread>

namespace game::content {

struct CatTextures {
    std::shared_ptr<engine::Texture2D> body;
    std::shared_ptr<engine::Texture2D> faceOpen, faceClosed;  // the head, eyes open / shut
    std::shared_ptr<engine::Texture2D> tail;                  // along the tail (v from the root)
};

// Made on first use for each look and kept.
const CatTextures& TexturesFor(const CatLook& look);
// Paints every look on a worker thread; stopped between two looks when the thread object goes.
std::jthread PaintEveryLookOnWorker();

// The coat colour at a point of the unit sphere around a part ("head" adds the face mask and
// brow marks of the pattern).
engine::Color CoatColor(const CatLook& look, engine::Vector3 p, bool head);

}  // namespace game::content
