/*
 * Supplies one picture per cat template plus a neutral one, and fills the cat pictures over
 * several frames. Pictures returns its textures at once, possibly still undrawn, and starts a
 * temporary stage if none is running and the set does not match the current render backend. The
 * stage places one cat a frame before its camera, then records the backend and removes itself. All
 * of this shares a single static state, which the registered reset replaces with an empty one.
 */
#include "game/collection/cat_pictures.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/services.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_backend.h"
#include "engine/resources/resources.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"

#include <cmath>
#include <memory>

namespace game {
namespace {
using namespace engine;

// The cat stands this far ahead of the camera, turned a little to show its side.
constexpr float kDistance = 1.3f, kCameraHeight = 0.4f, kLookHeight = 0.2f, kTurnDegrees = 35, kFieldOfView = 23;

// The cats' textures sit in both lists: `cats` as camera targets, `pictures` as what callers get,
// with the neutral one added at its end. drawnWith and drewPixels describe the backend of the last
// finished run; the pointer is only compared, not followed.
struct PictureState {
    std::vector<TextureRef> pictures;
    std::vector<std::shared_ptr<RenderTexture>> cats;
    const RenderBackend* drawnWith = nullptr;
    bool drewPixels = false;
    int drawn = 0;
    Ref<GameObject> stage;
};

PictureState& state() {
    static PictureState s;
    return s;
}

void installReset() {
    Services::Add({"cat pictures", {}, [] { state() = PictureState{}; }});
}

// A soft grey disc on nothing: stands for no cat in particular.
std::shared_ptr<Texture2D> neutralPicture() {
    constexpr int n = 64;
    auto t = Texture2D::Create(n, n);
    t->name = "CatPictureNeutral";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance from the disc's centre, which lies between pixels 31 and 32; the half makes
            // both 0.5 away. Alpha is 1 up to 24.6 pixels, falls over one pixel and is 0 from
            // 25.6.
            const float d = std::hypot(static_cast<float>(x) - n / 2.f + 0.5f, static_cast<float>(y) - n / 2.f + 0.5f);
            const float a = std::clamp(n * 0.4f - d, 0.f, 1.f);
            t->SetPixel(x, y, {0.72f, 0.68f, 0.64f, a});
        }
    t->Apply();
    return t;
}

// Draws the cats one a frame into their pictures, then goes.
class CatPictureStage : public Component {
public:
    Ref<Camera> camera;
    Ref<Transform> spot;
    Ref<GameObject> cat;
    int next = 0;

    void Update() override {
        PictureState& s = state();
        // The cat placed in the previous Update has had its frame by now. `next` was already
        // raised past it, so it equals the number of cats finished.
        if (cat) {
            cat->SetActive(false);  // out of this frame's picture before it goes
            Destroy(cat.get());
            cat = nullptr;
            s.drawn = next;
        }
        // Reached one Update after the last cat was placed: three cats take four Updates. Only
        // here does the set become Ready, so a run cut short is not taken for a complete one.
        if (next >= static_cast<int>(s.cats.size())) {
            s.drawnWith = &RenderBackend::Current();
            s.drewPixels = RenderBackend::Current().drawsPixels();
            Destroy(gameObject());
            return;
        }
        if (!camera || !spot) return;
        camera->targetTexture = s.cats[static_cast<size_t>(next)];
        cat = Instantiate(Resources::Load(content::AnimalPath(next)), spot->position(),
                          Quat::Euler(0, kTurnDegrees, 0), spot.get());
        ++next;
    }
};

void startStage() {
    PictureState& s = state();
    s.drawn = 0;
    GameObject* stage = GameObject::Create("CatPictureStage");
    // The drawing spans several frames, and a scene change among them must not take the stage away
    // half done.
    DontDestroyOnLoad(stage);
    stage->transform()->setPosition({0, CatPictures::kStageDepth, 0});
    GameObject* cam = GameObject::Create("CatPictureCamera", stage->transform());
    cam->transform()->localPosition = Vector3{0, kCameraHeight, 0};
    // From the camera at height 0.4 to a point 0.2 high and 1.3 ahead: (0, -0.2, -1.3).
    const Vector3 look{0, kLookHeight - kCameraHeight, -kDistance};
    cam->transform()->localRotation = Quat::LookRotation(look);
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 6;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.93f, 0.86f, 0.74f, 1};
    camera->depth = -20;
    GameObject* spot = GameObject::Create("CatSpot", stage->transform());
    spot->transform()->localPosition = Vector3{0, 0, -kDistance};
    // The map's sun may stand behind the cat: a lamp by the camera lights its face.
    GameObject* lamp = GameObject::Create("CatLamp", stage->transform());
    lamp->transform()->localPosition = Vector3{0.4f, 0.9f, -0.4f};
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 4;
    light->intensity = 1.8f;
    light->color = {1, 0.96f, 0.9f, 1};
    auto* drawer = stage->AddComponent<CatPictureStage>();
    // Update places no cat until both the camera and the spot are set.
    drawer->camera = camera;
    drawer->spot = spot->transform();
    s.stage = stage;
}

}  // namespace

const std::vector<TextureRef>& CatPictures::Pictures() {
    installReset();
    PictureState& s = state();
    // Textures are made once and kept; a redraw for another backend reuses them, so references
    // callers hold stay good. A cat's id is its index, and the neutral picture's index is
    // kCatTemplateCount.
    if (s.pictures.empty()) {
        for (int id = 0; id < content::kCatTemplateCount; ++id) {
            auto t = RenderTexture::Create(kPixels, kPixels);
            t->name = "CatPicture" + std::to_string(id);
            s.cats.push_back(t);
            s.pictures.push_back(t);
        }
        s.pictures.push_back(neutralPicture());
    }
    // The stage check keeps a second call during a run from starting another stage over the same
    // textures.
    if (!s.stage && !Ready()) startStage();
    return s.pictures;
}

// Turns false again when the backend, or whether it draws pixels, changes after a run; the next
// Pictures call then draws anew.
bool CatPictures::Ready() {
    const PictureState& s = state();
    return !s.cats.empty() && s.drawnWith == &RenderBackend::Current() &&
           s.drewPixels == RenderBackend::Current().drawsPixels();
}

// Back to 0 when a stage starts, then rises by one for each cat finished.
int CatPictures::drawnCount() { return state().drawn; }

}  // namespace game
