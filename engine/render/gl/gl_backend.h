#pragma once
// The OpenGL 3.3 core backend (shaders within the GLES 3 subset). It draws into a surface: a
// window's default framebuffer, or an offscreen framebuffer of the screen's size.
#include "engine/core/result.h"
#include "engine/render/render_backend.h"

#include <memory>
#include <string>

namespace engine {

// A GL context with somewhere to draw. The context is current whenever the engine runs.
class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Framebuffer the screen is drawn into (0 for a window).
    virtual unsigned framebuffer() = 0;
    virtual void swap() {}
    virtual std::string name() const = 0;
};

// The GL backend in use, for other drawing into its frame (the UI's presenter): the token of its
// context, under which gl::Upload finds the textures the 3D passes already uploaded, and the
// framebuffer of the screen. An empty token when the current backend is not GL.
struct GlFrameTarget {
    std::shared_ptr<bool> context;
    unsigned framebuffer = 0;
};
GlFrameTarget CurrentGlFrameTarget();

Result<std::unique_ptr<RenderBackend>> CreateGlBackend(std::unique_ptr<GlSurface> surface);
// EGL without any display (Mesa's surfaceless platform), drawing into a framebuffer object.
Result<std::unique_ptr<RenderBackend>> CreateOffscreenGlBackend();

}  // namespace engine
