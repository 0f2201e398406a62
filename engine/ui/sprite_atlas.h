#pragma once
// Pictures for widgets: any engine texture (a Texture2D, a camera's RenderTexture, a snapshot),
// and atlases of named frames inside one texture. Widget coordinates into pictures run from the
// top left (as image files and Dear ImGui have them); the GL presenter turns them into the
// renderer's bottom-up rows.
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using TextureRef = std::shared_ptr<Texture>;

struct SpriteAtlas {
    // A frame in pixels from the top left of the texture.
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
    };
    TextureRef texture;
    std::vector<std::pair<std::string, Frame>> frames;
    const Frame* find(const std::string& name) const {
        for (auto& [n, f] : frames)
            if (n == name) return &f;
        return nullptr;
    }
    void add(std::string name, Frame f) { frames.emplace_back(std::move(name), f); }
};
using SpriteAtlasRef = std::shared_ptr<SpriteAtlas>;

}  // namespace engine
