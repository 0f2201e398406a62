// An offscreen GL context for headless screenshots: EGL on Mesa's surfaceless platform (no
// display server), drawing into a framebuffer object the size of the screen.
#include "engine/host/application.h"
#include "engine/render/gl/pin_libraries.h"
#include "engine/render/gl/gl_backend.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>

namespace engine {
namespace {
// Holds a GL context that has no EGL surface, so the picture lives in a framebuffer object owned
// here. open() must succeed before framebuffer() is called, because allocation makes GL calls on
// the context that open() leaves current. The inherited swap() stays empty: there is no window to
// show the frame in.
class EglOffscreenSurface : public GlSurface {
public:
    // Also runs after a failed open(), so each handle is tested first. The GL names go while the
    // context is still current; then the context is released and destroyed, and the display is
    // closed last.
    ~EglOffscreenSurface() override {
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, renderbuffers_);
        }
        if (display_ != EGL_NO_DISPLAY) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
            eglTerminate(display_);
        }
    }

    Result<> open() {
        if (!epoxy_has_egl()) return Result<>::Fail("no EGL library");
        const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExt || !std::strstr(clientExt, "EGL_MESA_platform_surfaceless"))
            return Result<>::Fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            // Reset so that the destructor does not use or terminate a display that never
            // initialised.
            display_ = EGL_NO_DISPLAY;
            return Result<>::Fail(fmt::format("eglInitialize failed (0x{:x})", eglGetError()));
        }
        if (!eglBindAPI(EGL_OPENGL_API)) return Result<>::Fail("EGL cannot bind desktop OpenGL");
        // EGL_SURFACE_TYPE defaults to window configs when left out; 0 asks for no kind of
        // surface, as nothing here draws into one.
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // Finding no match is not an error yet: the null config goes on to eglCreateContext, which
        // decides whether a context can exist without one.
        if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count == 0) config = nullptr;
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
        if (context_ == EGL_NO_CONTEXT) return Result<>::Fail(fmt::format("no OpenGL 3.3 core context (0x{:x})", eglGetError()));
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            return Result<>::Fail(fmt::format("eglMakeCurrent failed (0x{:x})", eglGetError()));
        // Done once the context is current, when the GL driver is loaded and so is among the
        // libraries to pin.
        PinLoadedLibraries();
        return {};
    }

    // The name can change between calls, so callers ask again instead of keeping it. A call that
    // reallocates also leaves the new framebuffer bound.
    unsigned framebuffer() override {
        // Follows the screen size (a test may change it between frames).
        if (!framebuffer_ || width_ != Screen::width() || height_ != Screen::height()) allocate();
        return framebuffer_;
    }
    std::string name() const override { return "EGL surfaceless, offscreen"; }

private:
    // Replaces both renderbuffers together, since attachments of one framebuffer should share a
    // size. The previous picture is lost.
    void allocate() {
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, renderbuffers_);
        }
        width_ = Screen::width();
        height_ = Screen::height();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        // Depth and stencil share one buffer; the backend's x-ray pass needs the eight stencil
        // bits as well as the depth.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {0, 0};
    int width_ = 0, height_ = 0;
};
}  // namespace

Result<std::unique_ptr<RenderBackend>> CreateOffscreenGlBackend() {
    auto surface = std::make_unique<EglOffscreenSurface>();
    // The context has to be current before CreateGlBackend, whose init() already makes GL calls.
    if (auto opened = surface->open(); !opened) return opened;
    return CreateGlBackend(std::move(surface));
}

}  // namespace engine
