#pragma once
// The platform's part in headless pixels: it knows the GL backends, the renderer does not.

namespace engine {
// Hands the renderer the offscreen GL backend (EGL, no display server) it switches to when a
// headless run asks for a screenshot.
void HandOffscreenBackend();
}  // namespace engine
