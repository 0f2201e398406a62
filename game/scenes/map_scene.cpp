#include "game/scenes/map_scene.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/scene/scene_manager.h"
#include "game/ambience/sky_manager.h"
#include "game/avatar/registration_gate.h"
#include "game/content/content.h"
#include "game/core/game_data_manager.h"
#include "game/scenes/map_scene_location.h"
#include "game/map/device_location_source.h"
#include "game/scenes/map_scene_animals.h"
#include "game/scenes/map_scene_hud.h"
#include "game/scenes/map_scene_rewards.h"
#include "game/scenes/map_scene_tiles.h"
#include "game/scenes/map_scene_view.h"

namespace game {
namespace {
using namespace engine;

// Night, dawn/dusk, morning/evening, late morning/afternoon, midday.
struct Look {
    // The fog colour also serves as the lower sky colours in build(). The overlay's alpha sets the
    // darkening.
    Color top, horizon, bottom, fog, overlay;
};
// A row's position becomes its index in all three SkyManager lists, so the order matters. The
// overlay alpha falls from 0.55 at night through 0.30, 0.15 and 0.05 to 0 at midday.
const Look kLooks[5] = {
    {{0.02f, 0.03f, 0.10f, 1}, {0.10f, 0.12f, 0.25f, 1}, {0.05f, 0.05f, 0.08f, 1}, {0.10f, 0.12f, 0.22f, 1}, {0, 0, 0.05f, 0.55f}},
    {{0.20f, 0.22f, 0.45f, 1}, {0.85f, 0.55f, 0.45f, 1}, {0.30f, 0.25f, 0.30f, 1}, {0.70f, 0.55f, 0.55f, 1}, {0.05f, 0, 0.05f, 0.30f}},
    {{0.30f, 0.50f, 0.85f, 1}, {0.95f, 0.80f, 0.60f, 1}, {0.45f, 0.45f, 0.45f, 1}, {0.85f, 0.80f, 0.72f, 1}, {0, 0, 0, 0.15f}},
    {{0.25f, 0.55f, 0.95f, 1}, {0.75f, 0.85f, 0.95f, 1}, {0.50f, 0.55f, 0.55f, 1}, {0.78f, 0.85f, 0.92f, 1}, {0, 0, 0, 0.05f}},
    {{0.20f, 0.50f, 1.00f, 1}, {0.70f, 0.85f, 1.00f, 1}, {0.55f, 0.60f, 0.60f, 1}, {0.80f, 0.88f, 0.96f, 1}, {0, 0, 0, 0}},
};

void buildMapScene(Scene&) {
    // Behind the loading bar, not on the map's first frame: the saved game opens (its login stamp
    // waits for the disk) and a worker paints the cats that the first tiles dress.
    static std::jthread painting = content::PaintCatsOnWorker();
    GameDataManager::Instance();

    // First, so that an unregistered player goes to the registration before the map starts.
    GameObject::Create("RegistrationGate")->AddComponent<RegistrationGate>();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 120;
    RenderSettings::fogEndDistance = 420;

    auto* camObject = GameObject::Create("Main Camera");
    camObject->setTag("MainCamera");
    camObject->transform()->localPosition = {0, 60, -200};
    camObject->transform()->LookAt(Vector3{0, 0, 40});
    auto* cam = camObject->AddComponent<Camera>();
    cam->farClipPlane = 2000;
    cam->clearFlags = CameraClearFlags::Skybox;

    auto* sun = GameObject::Create("Directional Light");
    sun->transform()->setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;

    auto ground = Material::Create(ShaderKind::Lit, "Ground");
    ground->SetColor("_Color", {0.45f, 0.62f, 0.38f, 1});
    auto* land = GameObject::Create("Land");
    land->setTag("Land");
    land->transform()->localScale = {300, 1, 300};
    AddMeshRenderer(land, Primitives::Plane(), ground);
    AddLandCollider(land);
    mapkit::MapTiles* tiles = AddMapTiles();
    TuneMapTiles(tiles);
    AddMapAnimals(tiles);
    AddRewardBoxes(tiles);

    // The darkening overlay: a see-through quad just in front of the camera.
    auto overlayMaterial = Material::Create(ShaderKind::Unlit, "BlackOverlay");
    overlayMaterial->renderQueue = RenderQueue::Overlay;
    overlayMaterial->SetColor("_Color", {1, 1, 1, 1});
    auto* overlay = GameObject::Create("BlackOverlay", camObject->transform());
    overlay->transform()->localPosition = {0, 0, cam->nearClipPlane + 0.05f};
    overlay->transform()->localScale = {4, 4, 1};
    auto* overlayRenderer = AddMeshRenderer(overlay, Primitives::Quad(), overlayMaterial);

    auto* sky = GameObject::Create("SkyManager")->AddComponent<SkyManager>();
    for (const Look& look : kLooks) {
        // Below the horizon the sky takes the fog's colour, so the fogged ground meets it seamlessly.
        sky->SkyMaterials.push_back(Material::CreateSky(look.top, look.fog, look.fog));
        sky->FogColors.push_back(look.fog);
        sky->BlackColors.push_back(look.overlay);
    }
    sky->BlackRender = overlayRenderer;
    // Each on a frame of its own while the bar fills: the avatar with its figures, then the display.
    Ref<GameObject> camera(camObject);
    Ref<mapkit::MapTiles> map(tiles);
    SceneManager::BuildNextFrame([camera, map] {
        if (camera && map) FollowLocation(map.get(), BuildMapLocation(camera.get()));
    });
    // The display plays the map music itself, at start and after each encounter.
    SceneManager::BuildNextFrame([camera] { FrameMapView(camera.get(), BuildMapHud()); });
}
}  // namespace

void RegisterMapScene() { SceneManager::RegisterScene("MapScene", buildMapScene); }

}  // namespace game
