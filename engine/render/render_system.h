#pragma once
// The per-frame work of the renderer, installed into the engine's stages on every boot:
//   Visibility: per camera frustum culling; OnBecameVisible / OnBecameInvisible on changes.
//   Render:     one pass per camera (depth order) to the backend, then the GUI pass.
//   EndOfFrame: screenshots (after end-of-frame coroutines read the screen), then present.
// Culling and the record of what each camera drew run the same with or without a window.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/render/render_backend.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct RenderRecord {
    struct CameraDraw {
        std::string camera;              // path of the camera's object
        std::vector<std::string> drawn;  // paths of the objects drawn, in draw order
        // The objects themselves; their paths are spelled out when the record is read, so a
        // frame that nobody inspects builds no strings.
        std::vector<Ref<GameObject>> objects;
        // Objects of x-ray outlines this camera drew, and their paths once read.
        std::vector<Ref<GameObject>> xrayObjects;
        std::vector<std::string> xray;
    };
    long frame = -1;
    std::vector<CameraDraw> cameras;
};

class RenderSystem {
public:
    // Adds the render service, the `screenshot` command and `dump render` (once).
    static void Register();

    // Culls now (the Visibility stage calls it; benches too).
    static void Cull();
    // Builds the passes and draws them (the Render stage).
    static void Render();
    static void FinishFrame();

    static const RenderRecord& lastRecord();
    static void DumpRecord(std::ostream& out);

    // The UI draws here, after every camera, with the GL context current. The default runs
    // the components' OnGUI hooks.
    static void SetGuiPass(std::function<void()> pass);
    // False on a headless frame drawn only for the cameras that draw into textures: the screen
    // is not drawn (the GUI lays out and records, but draws nothing).
    static bool screenDrawn();

    using ScreenshotDone = std::function<void(const Result<>& written)>;
    // Writes a PNG of this frame's screen at the end of the frame. Headless, an offscreen GL
    // context is made for it; when none can be had, `done` gets the reason.
    static void RequestScreenshot(const std::string& path, ScreenshotDone done);
    // Tries to switch the null backend to an offscreen one; a failure says why not.
    static Result<> EnsurePixels();
    // How EnsurePixels makes that backend: the platform hands the renderer one at start-up.
    using BackendMaker = std::function<Result<std::unique_ptr<RenderBackend>>()>;
    static void SetOffscreenBackend(BackendMaker make);
};

// Writes RGBA rows (bottom row first) as a PNG.
Result<> WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace engine
