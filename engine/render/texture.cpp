/*
 * Keeps a Texture2D's pixels in one CPU byte array, bottom row first, with one byte a pixel for
 * Alpha8 and four otherwise. Pixel reads and writes check their own bounds and then find the bytes
 * through offset(). Writing pixels leaves the version alone, so a run of writes has to be followed
 * by Apply; Resize advances it by itself. A RenderTexture gets just a clamped size and a depth
 * here, with no pixel array.
 */
#include "engine/render/texture.h"

#include "engine/render/render_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
int clampSize(int v) { return std::clamp(v, 1, 8192); }
// Clamping comes before the cast, which would otherwise wrap: 1.2 gives 306, stored as 50.
// Rounding sends 0.5 (127.5) to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int w, int h, TextureFormat format, bool mipChain) : format_(format), mipChain_(mipChain) {
    Resize(w, h);
}

std::shared_ptr<Texture2D> Texture2D::Create(int w, int h, TextureFormat format, bool mipChain) {
    return std::make_shared<Texture2D>(w, h, format, mipChain);
}

void Texture2D::Resize(int w, int h) {
    width_ = clampSize(w);
    height_ = clampSize(h);
    // The old image is dropped, not scaled or cropped.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerPixel()), 0);
    // RGB24 still takes four bytes a pixel, so bytes 3, 7, 11 and so on are made opaque after the
    // zero fill.
    if (format_ == TextureFormat::RGB24)
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
    ++version_;
}

size_t Texture2D::offset(int x, int y) const {
    // No bounds check here: callers do it first. In an RGBA32 image 4 wide, (1, 2) gives (2 * 4 +
    // 1) * 4 = 36.
    return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * static_cast<size_t>(bytesPerPixel());
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[offset(x, y)];
    if (format_ == TextureFormat::Alpha8) {
        *p = toByte(c.a);
        return;
    }
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = format_ == TextureFormat::RGB24 ? 255 : toByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const uint8_t* p = &pixels_[offset(x, y)];
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, *p / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> screen;
    // The loop below steps four bytes a pixel whatever this texture's format, so it relies on w *
    // h * 4 bytes coming back.
    RenderBackend::Current().ReadScreen(sx, sy, w, h, screen);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int dx = destX + x, dy = destY + y;
            // Clipped pixel by pixel, so a partly overlapping rectangle still copies the rest:
            // destX = -2 loses its first two columns.
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
            const uint8_t* s = &screen[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            uint8_t* d = &pixels_[offset(dx, dy)];
            if (format_ == TextureFormat::Alpha8) {
                *d = s[3];
                continue;
            }
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = format_ == TextureFormat::RGB24 ? 255 : s[3];
        }
}

RenderTexture::RenderTexture(int w, int h, int depthBits) : depth_(depthBits) {
    width_ = clampSize(w);
    height_ = clampSize(h);
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int w, int h, int depthBits) {
    return std::make_shared<RenderTexture>(w, h, depthBits);
}

}  // namespace engine
