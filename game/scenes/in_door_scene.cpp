#include "game/scenes/in_door_scene.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game/ambience/scene_music.h"
#include "game/content/cat_looks.h"
#include "game/content/content.h"
#include "game/content/sounds.h"
#include "game/core/game_data_manager.h"
#include "game/core/ui_style.h"
#include "game/park/cat5_ai.h"
#include "game/park/cat_controller.h"
#include "game/park/park_cat_animations.h"
#include "game/park/player_cat_park_controller.h"
#include "game/park/spawn_cat.h"
#include "game/scenes/pokemon_info_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using Park = PlayerCatParkController;

constexpr const char* kSceneName = "InDoorScene";
constexpr const char* kUIRoot = "InDoorUIRoot";
// The grid's first place (row 0, column 0); the grid runs +x along a row and +z between rows.
constexpr Vector3 kGridOrigin{-0.5f, 0, -0.3f};
// Where the cats wander: its centre, and its width (x) and depth (z) as the area's scale. The
// room keeps it free of furniture.
constexpr Vector3 kMoveAreaCentre{0, 0, 0.1f};
constexpr Vector3 kMoveAreaSize{1.3f, 1, 1.2f};
// Taps reach the cats' tap boxes on this layer; the cats' own walking capsules sit on the
// ray-ignoring layer and pass through both.
constexpr int kCatTapLayer = 8;
constexpr int kIgnoreRaycastLayerIndex = 2;

GameObject* tapPart(Transform* parent, const char* name, const char* tag) {
    GameObject* o = GameObject::Create(name, parent);
    o->setTag(tag);
    o->layer = kCatTapLayer;
    return o;
}

void addSphere(Transform* part, const char* tag, float radius, Vector3 centre) {
    if (!part) return;
    GameObject* o = tapPart(part, (part->gameObject()->name + "Touch").c_str(), tag);
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = radius;
    s->center = centre;
}

void addPaw(Transform* leg, const char* tag, const content::CatBuild& b) {
    if (!leg) return;
    GameObject* o = tapPart(leg, (leg->gameObject()->name + "Touch").c_str(), tag);
    auto* c = o->AddComponent<CapsuleCollider>();
    const float length = b.legLength + b.bodyHeight * 0.2f;
    c->radius = b.legRadius * 1.8f;
    c->height = std::max(length, 2 * c->radius);
    c->center = {0, -length * 0.5f, 0};
}

// One park cat, hidden until the grid shows it: its model with the park's animations, the
// whole-body box a tap picks it by, the ears, head and paws a tap pets, its walking capsule
// and its wandering.
GameObject* parkCat(int id, GameObject* moveArea) {
    const content::CatLook& look = content::CatLookFor(id);
    const content::CatBuild& b = look.build;
    GameObject* cat = GameObject::Create(fmt::format("Cat{}", id));
    cat->layer = kIgnoreRaycastLayerIndex;

    auto* walker = cat->AddComponent<CharacterController>();
    walker->radius = b.bodyWidth;
    walker->height = std::max(b.legLength + 2 * b.bodyHeight, 2 * walker->radius);
    walker->center = {0, walker->height * 0.5f + 0.01f, 0};
    walker->stepOffset = 0.03f;
    walker->skinWidth = 0.005f;
    walker->excludeLayers = (1 << kCatTapLayer) | (1 << kIgnoreRaycastLayerIndex);

    GameObject* model = Prefabs::Build(content::AnimalPath(id), cat->transform());
    model->name = "Model";
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(ParkCatAnimatorController(*model));

    GameObject* hit = tapPart(cat->transform(), "Pokemon", "Pokemon");
    auto* box = hit->AddComponent<BoxCollider>();
    const float top = b.legLength + 2 * b.bodyHeight + 2 * b.headRadius;
    box->size = {2 * b.bodyWidth * b.cheek + 0.06f, top, 2 * b.bodyLength + 2 * b.headRadius};
    box->center = {0, top * 0.5f, b.headRadius * 0.5f};

    Transform* m = model->transform();
    addSphere(m->Find("Body/Head"), Park::kHeadTag, b.headRadius * 0.95f, {0, 0, 0});
    const float ear = std::max(b.earWidth, b.earHeight) * 0.7f;
    addSphere(m->Find("Body/Head/Ear_L"), Park::kEarTag, ear, {0, b.earHeight * 0.5f, 0});
    addSphere(m->Find("Body/Head/Ear_R"), Park::kEarTag, ear, {0, b.earHeight * 0.5f, 0});
    addPaw(m->Find("Body/Leg_FL"), Park::kLeftArmTag, b);
    addPaw(m->Find("Body/Leg_FR"), Park::kRightArmTag, b);

    GameObject* target = GameObject::Create(cat->name + "Target");
    auto* ai = cat->AddComponent<Cat5_AI>();
    ai->P_Cat = cat;
    ai->MoveArea = moveArea;
    ai->MoveTarget = target;
    ai->speed = 1;  // for a hop before the first walk or run

    auto* handle = cat->AddComponent<CatController>();
    handle->CatType = static_cast<Cat_Type>(id / 3);
    handle->Cat_id = id;
    handle->Cat = cat->transform();
    handle->animator = animator;
    handle->catAI = ai;
    cat->SetActive(false);
    return cat;
}

Button* bind(Button* b, Park* park, void (Park::*fn)(), const char* binding) {
    b->onClick.Add(park, fn, binding);
    return b;
}

GameObject* panel(Transform* root, const char* name, const std::string& title, const std::string& message, float height) {
    ModalCard m = modalCard(root, name, message, {.size = {420, height}, .messageHeight = height - 150, .messageY = 10});
    m.message->style.size = 21;
    Label* heading = label(m.card->transform(), "Title", title, {380, 40}, {0, height / 2 - 42}, 26, kBrown);
    heading->style.font = FontStyle::Bold;
    m.veil->gameObject()->SetActive(false);
    return m.veil->gameObject();
}

void parkUi(Park* park, SpawnCat* spawner) {
    UIRoot* ui = UI::CreateRoot(kUIRoot);
    Transform* root = ui->transform();
    Label* title = pinned(label(root, "Title", "Cat Park", {240, 44}, {}, 28, kBrown), 1, {40, -48});
    title->style.font = FontStyle::Bold;
    // Always on screen: the way back to the map.
    bind(pinned(button(root, "BackToMapButton", "Map", {110, 54}, {}, kQuiet), 1, {-175, -48}), park, &Park::backtoMap,
         "PlayerCatParkController.backtoMap");

    GameObject* info = UI::CreateObject("InfoButtons", root, {480, 170});
    auto* infoRect = info->GetComponent<RectTransform>();
    infoRect->SetAnchor({0.5f, 0});
    infoRect->setAnchoredPosition({0, 110});
    Panel* hint = card(info->transform(), "Hint", {440, 54}, {0, 48}, kBar);
    label(hint->transform(), "HintText", "Swipe to pose it; tap its ears, head or paws", {420, 40}, {0, 0}, 17);
    bind(button(info->transform(), "FreeButton", "Let go", {190, 60}, {-100, -22}, kGrey), park, &Park::backToFree,
         "PlayerCatParkController.backToFree");
    bind(button(info->transform(), "InfoButton", "Details", {190, 60}, {100, -22}, kBlue), park, &Park::showInfoPanel,
         "PlayerCatParkController.showInfoPanel");
    info->SetActive(false);
    park->InfoButtons = info;

    GameObject* noCats = panel(root, "Panel_NoCats", "No cats yet", "Catch cats on the map and they will come to play here.", 260);
    Transform* noCard = noCats->transform()->Find("Card");
    bind(button(noCard, "BackButton", "Back to map", {220, 56}, {0, -85}), park, &Park::backtoMap,
         "PlayerCatParkController.backtoMap");
    GameObject* point = panel(root, "Panel_Point", "Welcome to the park",
                              "Tap a cat to play with it. Swipe up, down, left or right to change its pose, and tap its "
                              "ears, head or paws to pet it.",
                              300);
    Transform* pointCard = point->transform()->Find("Card");
    button(pointCard, "OkButton", "Got it", {180, 56}, {0, -100}, kGreen)
        ->onClick.Add([spawner, point] { spawner->ClosePanel(point); }, "SpawnCat.ClosePanel");
    spawner->Panel_NoCats = noCats;
    spawner->Panel_Point = point;

    GameObject* panelObject = BuildPokemonInfoPanel(root);
    auto* detail = panelObject->GetComponent<UIPokemonInfoPanelController>();
    // In the park the panel closes through the park, which keeps the picked cat in hand.
    if (detail->CloseButton)
        if (auto* close = detail->CloseButton->GetComponent<Button>()) {
            close->onClick.Clear();
            bind(close, park, &Park::hideInfoPanel, "PlayerCatParkController.hideInfoPanel");
        }
    park->infoPanel = detail;
}

void build(Scene&) {
    GameDataManager::Instance();
    RenderSettings::fog = false;
    const ParkRoomAndCamera room = BuildParkStandInRoomAndCamera();

    GameObject* area = GameObject::Create("MoveArea");
    area->transform()->localPosition = kMoveAreaCentre;
    area->transform()->localScale = kMoveAreaSize;

    GameObject* cats = GameObject::Create("ParkCats");
    cats->transform()->localPosition = kGridOrigin;
    auto* spawner = cats->AddComponent<SpawnCat>();
    spawner->ClosePanelaudio = Resources::LoadClip("Sounds/UI_Cancel");
    for (int id = 0; id < content::kCatTemplateCount; ++id) {
        GameObject* cat = parkCat(id, area);
        cat->transform()->SetParent(cats->transform(), false);
        spawner->CatPrefabs.emplace_back(cat);
    }

    GameObject* player = GameObject::Create("PlayerCatParkController");
    auto* park = player->AddComponent<Park>();
    park->spawnCat = spawner;
    park->mCamera = room.camera;
    park->CameraControl = room.cameraCanMove;
    park->actionButtonEFX = Resources::LoadClip("Sounds/UI_Open");
    park->CancleButtonEfX = Resources::LoadClip("Sounds/UI_Cancel");
    park->Cat1 = Resources::LoadClip("Sounds/Cat_Trill");
    park->Cat2 = Resources::LoadClip("Sounds/Cat_Mew");
    park->Cat3 = Resources::LoadClip(content::CryPath(4));
    park->CatZhua = Resources::LoadClip("Sounds/Cat_Scratch");
    park->Cathulu = Resources::LoadClip("Sounds/Cat_Purr");
    parkUi(park, spawner);

    GameObject::Create("ParkMusic")->AddComponent<SceneMusic>()->clipPath = "Sounds/BGM_Park";
}
}  // namespace

ParkRoomAndCamera BuildParkStandInRoomAndCamera() {
    auto wood = Material::Create(ShaderKind::Lit, "ParkFloor");
    wood->SetColor("_Color", {0.80f, 0.63f, 0.45f, 1});
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->localScale = {6, 1, 6};
    AddMeshRenderer(floor, Primitives::Plane(), wood);
    auto* ground = floor->AddComponent<BoxCollider>();
    ground->size = {10, 0.2f, 10};
    ground->center = {0, -0.1f, 0};

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->setEulerAngles({55, 20, 0});
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 0.9f;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->localPosition = {0, 1.15f, -2.0f};
    cam->transform()->LookAt(Vector3{0, 0.05f, 0.15f});
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.93f, 0.86f, 0.74f, 1};
    camera->nearClipPlane = 0.05f;
    camera->farClipPlane = 60;
    return {cam->transform(), {}};
}

void RegisterInDoorScene() { SceneManager::RegisterScene(kSceneName, build); }

}  // namespace game
