/*
 * Points the renderer at the GL offscreen factory; nothing is created here.
 */
#include "engine/platform/offscreen_backend.h"

#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"

namespace engine {
void HandOffscreenBackend() { RenderSystem::SetOffscreenBackend(&CreateOffscreenGlBackend); }
}  // namespace engine
