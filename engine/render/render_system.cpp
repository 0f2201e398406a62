#include "engine/render/render_system.h"

#include "engine/host/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/xray_outline.h"
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <optional>

namespace engine {
namespace {
// One camera's cull result. A camera whose pixel rectangle is under one pixel wide or high still
// gets an entry, with an empty list, so Render can run a pass for it.
struct CameraVisibility {
    Ref<Camera> camera;
    std::vector<Ref<MeshRenderer>> visible;
};

struct Screenshot {
    std::string path;
    RenderSystem::ScreenshotDone done;
};

struct State {
    std::vector<CameraVisibility> cull;
    RenderRecord record;
    std::function<void()> guiPass;
    std::vector<Screenshot> screenshots;  // asked for this frame
    std::vector<Ref<MeshRenderer>> changed;
    // Headless, the offscreen GL context draws only the frames a screenshot is taken of: between
    // them it is parked here and the null backend records the frames (a tour of a hundred
    // seconds would otherwise be six thousand frames drawn in software).
    std::unique_ptr<RenderBackend> parkedOffscreen;
    bool offscreenForThisFrame = false;
    // The offscreen context came out for a camera's texture alone: nobody reads this frame's
    // screen, so only the cameras that draw into textures draw (the rest is still recorded).
    bool texturesOnly = false;
};
State& st() { return Services::Get<State>(); }

// The mesh a renderer draws this frame, or null when it draws nothing. Awoken: objects of a
// scene still loading in the background are not drawn yet. The renderer's own fields are read
// before anything it points to.
const Mesh* drawnMesh(const MeshRenderer* r) {
    if (!r->awoken() || r->destroyPending() || !r->sharedMaterial || !r->isActiveAndEnabled()) return nullptr;
    return r->meshForDrawing();
}

// Sends the hook to every live, awoken component of the object (hooks may destroy things).
void sendVisibility(GameObject* o, bool visible) {
    // Refs are collected before the first call, because a hook that adds or removes components
    // would disturb a walk over the live list. Each ref is then checked again right before its own
    // hook.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->awoken() || c->destroyPending()) continue;
        if (visible) c->OnBecameVisible();
        else c->OnBecameInvisible();
    }
}

void defaultGui() { Engine::Get().RunOnGUI(); }

struct XRayGroup {
    Ref<GameObject> object;
    Color color;
};

// Marks the renderers of every x-ray outline with its group for this render pass.
std::vector<XRayGroup> markXRayGroups(long pass) {
    std::vector<XRayGroup> groups;
    for (XRayOutline* x : XRayOutline::Active()) {
        if (static_cast<int>(groups.size()) >= XRayOutline::kMaxGroups) break;
        groups.push_back({x->gameObject(), x->color});
        const int group = static_cast<int>(groups.size());
        for (const Ref<MeshRenderer>& ref : x->renderers(pass)) {
            MeshRenderer* r = ref.get();
            // A renderer under two outlines stays with the first.
            if (!r || r->xrayFrame_ == pass) continue;
            r->xrayGroup_ = group;
            r->xrayFrame_ = pass;
        }
    }
    return groups;
}
}  // namespace

void RenderSystem::Cull() {
    State& s = st();
    // Nothing moves while culling: each transform's world matrix is worked out once.
    const uint64_t pass = Transform::NewPass();
    const auto& all = AllMeshRenderers();
    s.changed.clear();
    // What the camera loops read, side by side: renderers live all over the heap, and reading
    // each one's object again for every camera was most of the time spent here.
    struct Candidate {
        Bounds bounds;
        int layer;
        MeshRenderer* renderer;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(all.size());
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + kAhead < all.size()) __builtin_prefetch(all[i + kAhead]);
        MeshRenderer* r = all[i];
        const Mesh* mesh = drawnMesh(r);
        if (!mesh) {
            if (r->visible_) s.changed.emplace_back(r);
            continue;
        }
        const Matrix4& localToWorld = r->transform()->localToWorldForPass(pass);
        const uint64_t matrixVersion = r->transform()->passMatrixVersion();
        // Most renderers stand still: their box is worked out again only when it can differ.
        const Bounds& local = mesh->bounds();
        if (!r->culledOnce_ || r->boundsMatrixVersion_ != matrixVersion || r->boundsLocal_.center != local.center ||
            r->boundsLocal_.extents != local.extents) {
            r->localToWorld_ = localToWorld;
            r->worldBounds_ = local.Transformed(localToWorld);
            r->boundsMatrixVersion_ = matrixVersion;
            r->boundsLocal_ = local;
        }
        r->culledOnce_ = true;
        candidates.push_back({r->worldBounds_, r->gameObject()->layer, r});
    }

    s.cull.clear();
    std::vector<char> seen(candidates.size(), 0);
    for (Camera* cam : Camera::allCameras()) {
        CameraVisibility cv{cam, {}};
        Rect px = cam->pixelRect();
        if (px.width >= 1 && px.height >= 1) {
            Frustum f(cam->projectionMatrix() * cam->worldToCameraMatrix());
            for (size_t i = 0; i < candidates.size(); ++i) {
                const Candidate& c = candidates[i];
                if (c.layer < 0 || c.layer > 31 || !((cam->cullingMask >> c.layer) & 1u)) continue;
                if (!f.Intersects(c.bounds)) continue;
                seen[i] = 1;
                cv.visible.emplace_back(c.renderer);
            }
        }
        s.cull.push_back(std::move(cv));
    }

    // Flags first, hooks after, so a hook sees the whole frame's outcome.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].renderer->visible_ != static_cast<bool>(seen[i])) s.changed.emplace_back(candidates[i].renderer);
    for (auto& ref : s.changed) ref->visible_ = !ref->visible_;
    auto changed = std::move(s.changed);
    s.changed.clear();
    for (auto& ref : changed)
        if (MeshRenderer* r = ref.get()) sendVisibility(r->gameObject(), r->visible_);
}

namespace {
// A camera that draws into a texture this frame: its picture is kept and shown later (a cat's
// picture in the collection, the detail panel's model), so it needs pixels even when no
// screenshot is taken of this frame.
bool drawsIntoATexture() {
    for (Camera* cam : Camera::allCameras())
        if (cam->isActiveAndEnabled() && cam->targetTexture) return true;
    return false;
}
}  // namespace

void RenderSystem::Render() {
    State& s = st();
    const bool wantsPixels = !s.screenshots.empty() || (s.parkedOffscreen && drawsIntoATexture());
    s.texturesOnly = s.screenshots.empty() && s.parkedOffscreen && wantsPixels;
    if (wantsPixels && !RenderBackend::Current().drawsPixels()) {
        if (s.parkedOffscreen) {
            RenderBackend::Install(std::move(s.parkedOffscreen));
            s.offscreenForThisFrame = true;
        } else if (auto pixels = EnsurePixels(); pixels) {
            s.offscreenForThisFrame = true;
        } else {
            auto pending = std::move(s.screenshots);
            s.screenshots.clear();
            for (auto& p : pending) p.done(pixels);
        }
    }

    RenderBackend& backend = RenderBackend::Current();
    s.record = RenderRecord{};
    s.record.frame = Time::frameCount();
    static long renderPass = 0;
    const long xrayFrame = ++renderPass;
    std::vector<XRayGroup> groups = markXRayGroups(xrayFrame);
    backend.BeginFrame();
    for (auto& cv : s.cull) {
        const Camera* cam = cv.camera.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        CameraPass pass{cam, {}, {}};
        Vector3 eye = cam->transform()->position();
        Vector3 fwd = cam->transform()->forward();
        std::vector<std::pair<const MeshRenderer*, DrawItem>> items;
        for (auto& ref : cv.visible) {
            const MeshRenderer* r = ref.get();
            // Visibility hooks ran since culling: what they disabled or emptied is not drawn.
            const Mesh* mesh = r ? drawnMesh(r) : nullptr;
            if (!mesh) continue;
            float d = glm::dot(r->worldBounds_.center - eye, fwd);
            DrawItem item{mesh, r->sharedMaterial.get(), r->localToWorld_, d};
            if (r->xrayFrame_ == xrayFrame && !item.material->transparent()) {
                item.xrayGroup = r->xrayGroup_;
                item.xrayColor = groups[static_cast<size_t>(r->xrayGroup_ - 1)].color;
            }
            items.push_back({r, item});
        }
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            const Material *ma = a.second.material, *mb = b.second.material;
            if (ma->renderQueue != mb->renderQueue) return ma->renderQueue < mb->renderQueue;
            if (ma->transparent()) {
                if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
                return a.second.distance > b.second.distance;
            }
            return a.second.distance < b.second.distance;
        });
        RenderRecord::CameraDraw rec{cam->gameObject()->path(), {}, {}, {}, {}};
        std::vector<char> outlined(groups.size(), 0);
        for (auto& [r, item] : items) {
            (item.material->transparent() ? pass.transparent : pass.opaque).push_back(item);
            if (item.xrayGroup > 0) {
                pass.xray.push_back(item);
                outlined[static_cast<size_t>(item.xrayGroup - 1)] = 1;
            }
            rec.objects.emplace_back(r->gameObject());
        }
        for (size_t g = 0; g < groups.size(); ++g)
            if (outlined[g]) rec.xrayObjects.push_back(groups[g].object);
        if (!s.texturesOnly || cam->targetTexture) backend.Draw(pass);
        s.record.cameras.push_back(std::move(rec));
    }
    // The immediate-mode GUI goes over every camera.
    if (s.guiPass) s.guiPass();
    else defaultGui();
    backend.EndFrame();
}

void RenderSystem::FinishFrame() {
    State& s = st();
    RenderBackend& backend = RenderBackend::Current();
    auto shots = std::move(s.screenshots);
    s.screenshots.clear();
    for (auto& shot : shots) {
        if (!backend.drawsPixels()) {
            shot.done(Result<>::Fail("no GL screen to read"));
            continue;
        }
        std::vector<uint8_t> rgba;
        backend.ReadScreen(0, 0, Screen::width(), Screen::height(), rgba);
        auto written = WritePng(shot.path, Screen::width(), Screen::height(), rgba);
        if (written) Log::Statusf("Screenshot written: {} ({}x{})", shot.path, Screen::width(), Screen::height());
        shot.done(written);
    }
    if (s.offscreenForThisFrame) {
        s.parkedOffscreen = RenderBackend::Install(nullptr);
        s.offscreenForThisFrame = false;
    }
    s.texturesOnly = false;
    backend.Present();
}

const RenderRecord& RenderSystem::lastRecord() {
    RenderRecord& record = st().record;
    for (auto& cam : record.cameras) {
        if (cam.xray.size() != cam.xrayObjects.size()) {
            cam.xray.clear();
            for (auto& o : cam.xrayObjects) cam.xray.push_back(o ? o->path() : std::string("(destroyed)"));
        }
        if (cam.drawn.size() == cam.objects.size()) continue;
        cam.drawn.clear();
        for (auto& o : cam.objects) cam.drawn.push_back(o ? o->path() : std::string("(destroyed)"));
    }
    return record;
}

void RenderSystem::DumpRecord(std::ostream& out) {
    const auto& r = lastRecord();
    FieldWriter w;
    w.Word("render");
    w.Word("frame");
    w.Word(std::to_string(r.frame));
    w.Word("backend");
    w.Word(RenderBackend::Current().description());
    w.EndLine(out);
    for (auto& c : r.cameras) {
        w.Word("camera");
        w.Word(c.camera);
        w.Word("drew");
        w.Word(std::to_string(c.drawn.size()));
        w.EndLine(out);
        // What the camera drew, one object a line under it.
        for (auto& d : c.drawn) {
            w.Indent(2);
            w.Word(d);
            w.EndLine(out);
        }
        for (auto& x : c.xray) {
            w.Indent(2);
            w.Word("x-ray");
            w.Word(x);
            w.EndLine(out);
        }
    }
}

void RenderSystem::SetGuiPass(std::function<void()> pass) { st().guiPass = std::move(pass); }

bool RenderSystem::screenDrawn() { return !st().texturesOnly; }

void RenderSystem::RequestScreenshot(const std::string& path, ScreenshotDone done) {
    st().screenshots.push_back({path, std::move(done)});
}

namespace {
RenderSystem::BackendMaker& offscreenMaker() {
    static RenderSystem::BackendMaker make;
    return make;
}
}  // namespace

void RenderSystem::SetOffscreenBackend(BackendMaker make) { offscreenMaker() = std::move(make); }

Result<> RenderSystem::EnsurePixels() {
    if (RenderBackend::Current().drawsPixels()) return {};
    if (!offscreenMaker()) return Result<>::Fail("no offscreen GL context for a screenshot: none was handed to the renderer");
    auto gl = offscreenMaker()();
    if (!gl) return Result<>::Fail("no offscreen GL context for a screenshot: " + gl.message());
    Log::Infof("Offscreen GL context: {}", (*gl)->description());
    RenderBackend::Install(std::move(*gl));
    return {};
}

Result<> WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return Result<>::Fail("no pixels to write");
    const int stride = w * 4;
    // PNG rows go from the top. Encoded in memory, then written whole: a reader never finds half
    // a picture, and a failed write keeps the one that was there.
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    stbi_flip_vertically_on_write(1);
    int ok = stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), stride);
    stbi_flip_vertically_on_write(0);
    if (!ok) return Result<>::Fail(fmt::format("cannot write the PNG '{}'", path));
    return WriteFileAtomically(path, png);
}

namespace {
// Needs two calls: the first queues the shot and waits, the second reads the outcome. The callback
// holds its own shared pointer to the result, so it can still fire after the step is gone.
class ScreenshotStep : public ScriptStep {
public:
    explicit ScreenshotStep(std::string path) : path_(std::move(path)) {}
    Status Step(ScriptRun& run) override {
        if (!asked_) {
            asked_ = true;
            auto result = result_;
            RenderSystem::RequestScreenshot(path_, [result](const Result<>& written) { *result = written; });
            return Status::Wait;
        }
        // One star reaches the optional, two reach the Result inside it: empty means no answer
        // came, a failed Result carries the reason.
        if (!*result_) {
            // The frame ran without taking it (the stage is missing): say so rather than hang.
            run.fail("screenshot: the frame ended without a render stage");
            return Status::Fail;
        }
        if (!**result_) {
            run.fail("screenshot " + path_ + ": " + (*result_)->message());
            return Status::Fail;
        }
        return Status::Done;
    }

private:
    std::string path_;
    bool asked_ = false;
    std::shared_ptr<std::optional<Result<>>> result_ = std::make_shared<std::optional<Result<>>>();
};
}  // namespace

void RenderSystem::Register() {
    if (!Services::Add({"render",
                        [] {
                            RenderSettings::Reset();
                            st().cull.clear();
                            st().record = RenderRecord{};
                            Engine& e = Engine::Get();
                            e.AddStage(Stage::Visibility, [] { Cull(); });
                            e.AddStage(Stage::Render, [] { Render(); });
                            e.AddStage(Stage::EndOfFrame, [] { FinishFrame(); });
                        },
                        [] {
                            st().cull.clear();
                            st().offscreenForThisFrame = false;
                            st().parkedOffscreen.reset();
                            auto pending = std::move(st().screenshots);
                            st().screenshots.clear();
                            for (auto& p : pending) p.done(Result<>::Fail("the engine was reset before the frame ended"));
                        }}))
        return;
    ScriptDriver::RegisterCommand("screenshot", "screenshot FILE", [](const Args& a) -> StepResult {
        if (a.size() != 1 || a[0].empty()) return Result<>::Fail("screenshot takes the path of the PNG to write");
        return std::make_unique<ScreenshotStep>(a[0]);
    });
    ScriptDriver::RegisterDump("render", [](std::ostream& out) { DumpRecord(out); });
}

}  // namespace engine
