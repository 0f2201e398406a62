/*
 * Holds the checks and pixel filling behind UI textures, and the look-up of named frames in an
 * atlas.
 */
#include "engine/ui/texture.h"

#include <stdexcept>

namespace engine {

void Texture::Update(int w, int h, std::vector<uint8_t> rgba) {
    // This comes before any member changes, so a throw leaves the old picture whole. A 2 by 3
    // picture needs exactly 24 bytes.
    if (w < 0 || h < 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        throw std::invalid_argument("Texture::Update: pixel buffer does not match " + std::to_string(w) + "x" +
                                    std::to_string(h));
    width = w;
    height = h;
    pixels = std::move(rgba);
    ++version;
}

std::shared_ptr<Texture> Texture::Solid(std::string name, int w, int h, uint32_t rgba) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Red sits in the top byte: 0xFF800040 becomes 255, 128, 0, 64.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<uint8_t>(rgba >> 24);
        px[i + 1] = static_cast<uint8_t>(rgba >> 16);
        px[i + 2] = static_cast<uint8_t>(rgba >> 8);
        px[i + 3] = static_cast<uint8_t>(rgba);
    }
    t->Update(w, h, std::move(px));
    return t;
}

const SpriteAtlas::Frame* SpriteAtlas::find(const std::string& n) const {
    // With duplicate names the first added wins. The pointer refers into `frames`, so a later add
    // may leave it dangling.
    for (auto& [name, f] : frames)
        if (name == n) return &f;
    return nullptr;
}

}  // namespace engine
