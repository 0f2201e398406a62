#include "game/scenes/map_scene_location.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/xray_outline.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/avatar/character.h"
#include "game/content/animations.h"
#include "game/content/cat_looks.h"
#include "game/content/cat_model.h"
#include "game/core/ui_style.h"
#include "game/hud/modal_order.h"
#include "game/map/device_location_source.h"
#include "game/map/map_animal_templates.h"
#include "game/map/move_avatar_simple.h"
#include "game/map/player_controller.h"
#include "game/map/profile_figure.h"
#include "game/map/supply_camera_controller.h"
#include "game/map/supply_close_up.h"
#include "game/scenes/map_scene_view.h"
#include "kits/mapkit/orbit_camera.h"
#include "kits/touch/on_screen_stick.h"

#include <fmt/format.h>

#include <string>

namespace game {
using namespace engine;

namespace {
// Figures on the map are drawn at map scale so that they read from the orbit camera.
constexpr float kMapFigureScale = 8;

// Where the companion stands and runs to: behind the figure, clear of its feet.
constexpr Vector3 kCompanionSpot{0, 0, -12};
constexpr float kClickMarkerHeight = 0.5f;
// Seen through buildings: the avatar in light blue, the companion like the wild cats.
constexpr Color kAvatarOutline{0.55f, 0.85f, 1, 0.85f};
constexpr Color kCompanionOutline{1, 0.85f, 0.35f, 0.85f};

std::string companionPath(int templateId) { return fmt::format("MapCompanion/Animals{}", templateId); }

// The companions: the cats at the wild cats' map scale, each with its animator.
void registerCompanions() {
    for (int id = 0; id < content::kCatTemplateCount; ++id) {
        if (Prefabs::Has(companionPath(id))) continue;
        Prefabs::Register(companionPath(id), [id](GameObject& o) {
            content::BuildCat(o, content::CatLookFor(id));
            o.transform()->localScale = {kMapAnimalScale, kMapAnimalScale, kMapAnimalScale};
            o.AddComponent<Animator>()->SetController(content::CompanionAnimatorController(o));
            o.AddComponent<XRayOutline>()->color = kCompanionOutline;
            SetLayerInChildren(&o, kMapAvatarLayer);
        });
    }
}

// A figure of the avatar: upright at scene scale (so that its collider and the companion's spot
// are in scene units), holding the model at map scale with its animator.
GameObject* figure(const std::string& resource, Transform* root) {
    auto* f = GameObject::Create(resource, root);
    f->setTag("Player");
    auto* collider = f->AddComponent<CapsuleCollider>();
    collider->radius = 1.5f;
    collider->height = 4;
    collider->center = {0, 2, 0};
    if (GameObject* model = Instantiate(Resources::Load(resource), {0, 0, 0}, {1, 0, 0, 0}, f->transform())) {
        model->transform()->localScale = {kMapFigureScale, kMapFigureScale, kMapFigureScale};
        model->AddComponent<Animator>()->SetController(content::FigureAnimatorController(*model));
        model->AddComponent<XRayOutline>()->color = kAvatarOutline;
        model->AddComponent<Character>();  // wears the stored outfit, one object per slot
        SetLayerInChildren(model, kMapAvatarLayer);
    }
    auto* spot = GameObject::Create("AnimalSpawner", f->transform());
    spot->transform()->localPosition = kCompanionSpot;
    auto* input = f->AddComponent<PlayerController>();
    input->animalSpawner = spot->transform();
    input->ClonePlayerScale = kMapFigureScale;
    return f;
}

// The avatar root follows the location; only the figure of the profile's gender shows. A
// kinematic body lets the moving figure meet the static trigger volumes of the map.
MoveAvatarSimple* avatar(DeviceLocationSource* source) {
    registerCompanions();
    auto* player = GameObject::Create("Player");
    player->setTag("Player");
    auto* body = player->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    GameObject* boy = figure("boy_character", player->transform());
    GameObject* girl = figure("girl_character", player->transform());
    auto* shown = player->AddComponent<ProfileFigure>();
    shown->boy = boy;
    shown->girl = girl;
    auto* move = player->AddComponent<MoveAvatarSimple>();
    move->locationManager = source;
    move->boyCharacter = boy;
    move->girlCharacter = girl;
    move->avatarFigure = boy;
    for (int id = 0; id < content::kCatTemplateCount; ++id) move->AnimalPrefabs.push_back(companionPath(id));
    // The street map built before this part of the scene (the spawner places animals under it).
    if (Scene* scene = player->scene())
        scene->ForEachObject([move](GameObject* o) {
            if (!move->map) move->map = o->GetComponent<mapkit::MapTiles>();
        });
    return move;
}

// The close-up's card (the place's name and what to do) and the close button's face; shown by
// the close-up while it shows a point.
void supplyCloseUpUi(GameObject* camera, SupplyCameraController* view) {
    UIRoot* root = UI::CreateRoot("SupplyCloseUpUI");
    root->sortingOrder = 0;  // under the map's HUD, whose panels and notices may open over it
    auto* closeUp = camera->AddComponent<SupplyCloseUp>();
    closeUp->view = view;
    closeUp->underPath = "MapUIRoot/mainPanel/TopAnchor/TopBar";
    closeUp->noticesPath = "MapUIRoot/Notices";
    Panel* card = ui_style::card(root->transform(), "SupplyCard", {440, 96}, {0, 300});
    closeUp->card = card->gameObject();
    closeUp->title = ui_style::label(card->transform(), "Title", "", {410, 40}, {0, 18}, 28, ui_style::kBrown);
    closeUp->title->style.font = FontStyle::Bold;
    closeUp->hint = ui_style::label(card->transform(), "Hint", kSupplySpinHint, {410, 30}, {0, -24}, 20, ui_style::kQuiet);
    Panel* face = UI::Create<Panel>("CloseFace", root->transform(), {130, 56}, {150, 180});
    face->drawBackground = true;
    face->rounding = 28;
    face->color = ui_style::kRed;
    face->borderColor = Color::white();
    face->borderWidth = 3;
    // A look only: the tap goes through to the close button standing behind it.
    face->blocksPointer = false;
    ui_style::label(face->transform(), "Text", "X  Close", {124, 50}, {0, 0}, 24)->style.font = FontStyle::Bold;
    closeUp->closeFace = face->gameObject();
    card->gameObject()->SetActive(false);
    face->gameObject()->SetActive(false);
}

// The close-up camera that flies to an opened supply point; off until then.
GameObject* supplyCamera(GameObject* mainCamera) {
    auto* o = GameObject::Create("SupplyCam");
    auto* cam = o->AddComponent<Camera>();
    if (Camera* main = mainCamera ? mainCamera->GetComponent<Camera>() : nullptr) {
        cam->farClipPlane = main->farClipPlane;
        cam->clearFlags = main->clearFlags;
    }
    cam->cullingMask &= ~(1u << kMapAvatarLayer);
    auto* view = o->AddComponent<SupplyCameraController>();
    view->setEnabled(false);
    supplyCloseUpUi(o, view);
    o->SetActive(false);
    return o;
}

// The marker shown where the ground is tapped: it keeps its height, just above the ground.
ParticleSystem* clickMarker() {
    auto effect = Resources::Load("Props/SpawnEffect");
    GameObject* o = effect ? Instantiate(effect, {0, kClickMarkerHeight, 0}, {1, 0, 0, 0}) : nullptr;
    if (!o) return nullptr;
    o->name = "ClickParticle";
    auto* ps = o->GetComponent<ParticleSystem>();
    if (ps) {
        ps->main.loop = false;
        ps->main.playOnAwake = false;
        ps->Stop();
    }
    return ps;
}

// The notice is a modal like the safety note: a veil with an opaque card in the middle, clear of
// the counters, in its turn after the note. On a desktop it says how to walk without a position.
GameObject* noGpsPanel(Transform* root, DeviceLocationSource* source) {
    Panel* veil = ui_style::dimmer(root, "Panel_NoGps", 0.45f, modal_order::kNoPosition);
    Transform* t = veil->transform();
    ui_style::card(t, "Card", {400, 250}, {0, 40});
    Label* text = ui_style::label(t, "Text", "No location available — showing Vaduz", {360, 70}, {0, 115}, 24,
                                  ui_style::kBrown);
    text->style.wrap = true;
    text->style.font = FontStyle::Bold;
    ui_style::label(t, "Hint", "Walk with the arrow keys or W A S D; your real position takes over as soon as one comes.",
                    {360, 70}, {0, 45}, 19, ui_style::kBrown)
        ->style.wrap = true;
    Button* ok = ui_style::button(t, "OK", "OK", {150, 50}, {0, -40});
    ok->onClick.Add(source, &DeviceLocationSource::CloseNoGpsPanel, "DeviceLocationSource.CloseNoGpsPanel");
    veil->gameObject()->SetActive(false);
    return veil->gameObject();
}
}  // namespace

void AddLandCollider(GameObject* land) {
    if (!land || land->GetComponent<Collider>()) return;
    // The plane mesh is 10 × 10 in its own units; a thin slab just under its face.
    auto* box = land->AddComponent<BoxCollider>();
    box->size = {10, 0.02f, 10};
    box->center = {0, -0.01f, 0};
}

DeviceLocationSource* BuildMapLocation(GameObject* mainCamera) {
    auto* source = GameObject::Create("LocationManager")->AddComponent<DeviceLocationSource>();
    GameObject* player = avatar(source)->gameObject();
    source->avatar = player;

    if (mainCamera) {
        auto* orbit = mainCamera->AddComponent<mapkit::OrbitCamera>();
        orbit->follow = player->transform();
        for (auto* input : player->GetComponentsInChildren<PlayerController>(true)) input->MainCam = mainCamera;
        // Unseen until a tap: the close-up of a supply point and the marker where the ground is tapped.
        SceneManager::BuildAfterActivation([camera = Ref<GameObject>(mainCamera), avatar = Ref<GameObject>(player)] {
            if (!camera || !avatar) return;
            GameObject* closeUp = supplyCamera(camera.get());
            ParticleSystem* marker = clickMarker();
            for (auto* input : avatar->GetComponentsInChildren<PlayerController>(true)) {
                input->SupplyCam = closeUp;
                input->cameraController = closeUp->GetComponent<SupplyCameraController>();
                input->clickParticle = marker;
            }
        });
    }

    Transform* root = UI::CreateRoot("MapLocationUI")->transform();
    source->Panel_NoGps = noGpsPanel(root, source);
    // Shown only while the touch controls are on (the magic boots switch them): low on the left,
    // clear of the menu at the bottom and the boots' button on the right.
    auto* stick = UI::Create<kits::touch::OnScreenStick>("TouchStick", root, {150, 150});
    stick->rectTransform()->SetAnchor({0, 0});
    stick->rectTransform()->setAnchoredPosition({110, 300});
    return source;
}

}  // namespace game
