#pragma once
// A picture the UI can show: RGBA8 pixels in memory, rows from the top. The renderer uploads it
// when it first draws it and again whenever `version` changes (camera pictures, snapshots).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    uint64_t version = 1;
    // Replaces the pixels (sizes must match the buffer) and marks the texture changed.
    void Update(int w, int h, std::vector<uint8_t> rgba);
    // Plain colour, for tests and placeholders.
    static std::shared_ptr<Texture> Solid(std::string name, int w, int h, uint32_t rgba);
};
using TextureRef = std::shared_ptr<Texture>;

// Named pixel rectangles inside one texture (rectangles from the top left, in pixels).
struct SpriteAtlas {
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
    };
    TextureRef texture;
    std::vector<std::pair<std::string, Frame>> frames;
    const Frame* find(const std::string& name) const;
    void add(std::string name, Frame f) { frames.emplace_back(std::move(name), f); }
};
using SpriteAtlasRef = std::shared_ptr<SpriteAtlas>;

}  // namespace engine
