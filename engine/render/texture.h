#pragma once
// Images the renderer samples: Texture2D holds pixels on the CPU side (set pixels, then Apply),
// RenderTexture is a target a camera draws into. Shared by materials (std::shared_ptr).
#include "engine/math/types.h"
#include "engine/render/gpu_resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Alpha8 is white with one byte of coverage a pixel (the glyph atlas: a quarter of RGBA32's
// memory, on the CPU side and in the GPU's).
enum class TextureFormat { RGB24, RGBA32, Alpha8 };
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    virtual ~Texture() = default;
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t version() const { return version_; }
    GpuSlot gpu;

protected:
    int width_ = 0, height_ = 0;
    uint64_t version_ = 1;
};

class Texture2D : public Texture {
public:
    // Sizes are clamped to 1..8192.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                             bool mipChain = false);
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // x from the left, y from the bottom; outside the image: ignored / clear.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    void Resize(int width, int height);
    // Copies a rectangle of the screen (pixels from the bottom left) of the frame drawn last to
    // (destX, destY). Needs a GL screen; with the null renderer the pixels read as black.
    void ReadPixels(const Rect& source, int destX, int destY);
    // Sends the pixels to the GPU at the next draw.
    void Apply() { ++version_; }
    // Rows bottom first, bytesPerPixel() a pixel: RGBA (alpha 255 for RGB24), or the alpha alone.
    int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixelsMutable() { return pixels_; }

private:
    size_t offset(int x, int y) const;

    TextureFormat format_;
    bool mipChain_;
    std::vector<uint8_t> pixels_;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24);
    int depth() const { return depth_; }

private:
    int depth_;
};

}  // namespace engine
