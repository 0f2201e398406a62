#pragma once
// Turns the UI's Dear ImGui draw lists into pixels in the 3D backend's GL context, over the
// cameras' picture. Draw commands name engine textures (Texture*); they go through the
// renderer's texture cache under the backend's own context, so the font atlas is uploaded once
// and a camera's render texture shown in a widget is the one the camera drew into. With the
// null backend (headless without GL) nothing is drawn; the lists are still built and recorded.
struct ImDrawData;

namespace engine {

class UIPresenter {
public:
    // Plugs Present into UIDraw; it follows whichever backend is current each frame (a window,
    // or the offscreen context a headless screenshot makes). Idempotent.
    static void Install();
    // Draws one frame's lists onto the screen of the current GL backend; false without one, or
    // when its shader cannot be built in that context (logged once per context).
    static bool Present(const ImDrawData* data);
};

}  // namespace engine
