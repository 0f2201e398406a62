#pragma once
// The OpenGL 3.3 core backend (shaders within the GLES 3 subset). It draws into a surface: a
// window's default framebuffer, or an offscreen framebuffer of the screen's size.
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

std::unique_ptr<RenderBackend> CreateGlBackend(std::unique_ptr<GlSurface> surface, std::string& error);
// EGL without any display (Mesa's surfaceless platform), drawing into a framebuffer object.
std::unique_ptr<RenderBackend> CreateOffscreenGlBackend(std::string& error);

}  // namespace engine
