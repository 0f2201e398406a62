#pragma once
// Where frames go: the null backend (headless: draws nothing, reads the screen as black) or the
// OpenGL backend. The render stage hands it one pass per camera, in depth order.
#include "engine/math/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class MeshRenderer;

struct DrawItem {
    const Mesh* mesh;
    const Material* material;
    Matrix4 model;
    float distance;  // from the camera, for sorting
    // The x-ray outline group (1 .. 255) the item belongs to, 0 for none, and its tint.
    int xrayGroup = 0;
    Color xrayColor{0, 0, 0, 0};
};

struct CameraPass {
    const Camera* camera;
    std::vector<DrawItem> opaque;       // queue order, then front to back
    std::vector<DrawItem> transparent;  // queue order, sorting order, then back to front
    // Opaque items of x-ray outlines, drawn again as silhouettes where something covers them.
    std::vector<DrawItem> xray;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    static RenderBackend& Current();
    // Installs a backend (null: the null backend); returns the previous one.
    static std::unique_ptr<RenderBackend> Install(std::unique_ptr<RenderBackend> backend);

    virtual bool drawsPixels() const = 0;
    // "null" or the GL vendor, renderer and version strings.
    virtual std::string description() const = 0;
    virtual void BeginFrame() {}
    virtual void Draw(const CameraPass&) {}
    // After the cameras and the GUI; screen read-back sees the frame until Present.
    virtual void EndFrame() {}
    // RGBA rows from the bottom, of the screen drawn last (clipped parts read as black).
    virtual void ReadScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
    virtual void Present() {}
};

class NullRenderBackend : public RenderBackend {
public:
    bool drawsPixels() const override { return false; }
    std::string description() const override { return "null"; }
    void ReadScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;

private:
    bool warned_ = false;
};

}  // namespace engine
