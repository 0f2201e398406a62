/*
 * Builds the cat park: the room with its two cameras, one cat for each template, the controller
 * for playing with a cat, and the screen with its buttons and notices. Objects are made in the
 * order they are needed, so the move area comes before the cats that receive it. The controller,
 * the spawner and the free look are then joined by plain pointers, and a click on the screen goes
 * straight to one of them.
 */
#include "game/scenes/in_door_scene.h"

#include "engine/host/application.h"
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
#include "game/content/sounds.h"
#include "game/core/game_data_manager.h"
#include "game/core/ui_style.h"
#include "game/park/camera_control.h"
#include "game/park/camera_in_door_controller.h"
#include "game/park/park_cat.h"
#include "game/park/park_free_look.h"
#include "game/park/park_room.h"
#include "game/park/player_cat_park_controller.h"
#include "game/park/spawn_cat.h"
#include "game/scenes/pokemon_info_panel.h"

#include <string>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using Park = PlayerCatParkController;

constexpr const char* kSceneName = "InDoorScene";
constexpr const char* kUIRoot = "InDoorUIRoot";
// Clicks add up: a listener already on the button stays and runs too, unless it is cleared first.
Button* bind(Button* b, Park* park, void (Park::*fn)(), const char* binding) {
    b->onClick.Add(park, fn, binding);
    return b;
}

GameObject* panel(Transform* root, const char* name, const std::string& title, const std::string& message, float height) {
    // The 150 units kept from the message make room for the title and a button. At height 260 the
    // message is 110 high and, centred at 10, ends at -45, just above the top of the "Back to map"
    // button at -57. The title sits at 88, which is 42 below the card's upper edge.
    ModalCard m = modalCard(root, name, message, {.size = {420, height}, .messageHeight = height - 150, .messageY = 10});
    m.message->style.size = 21;
    Label* heading = label(m.card->transform(), "Title", title, {380, 40}, {0, height / 2 - 42}, 26, kBrown);
    heading->style.font = FontStyle::Bold;
    // The card is a child of the veil, so this one switch hides both. The veil is what callers
    // get, and they find the card under it by the name "Card" to add their buttons.
    m.veil->gameObject()->SetActive(false);
    return m.veil->gameObject();
}

void parkUi(Park* park, SpawnCat* spawner, ParkFreeLook* freeLook) {
    UIRoot* ui = UI::CreateRoot(kUIRoot);
    Transform* root = ui->transform();
    Label* title = pinned(label(root, "Title", "Cat Park", {240, 44}, {}, 28, kBrown), 1, {40, -48});
    title->style.font = FontStyle::Bold;
    // Always on screen: the way back to the map.
    bind(pinned(button(root, "BackToMapButton", "Map", {110, 54}, {}, kQuiet), 1, {-175, -48}), park, &Park::backtoMap,
         "PlayerCatParkController.backtoMap");
    // The free look, opposite the way back (also the F key).
    Button* fly = pinned(button(root, "FreeLookButton", "Fly", {110, 54}, {}, kBlue), 1, {175, -48});
    fly->onClick.Add(freeLook, &ParkFreeLook::Toggle, "ParkFreeLook.Toggle");
    freeLook->button = fly->gameObject();
    freeLook->caption = fly;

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
    // The hint and both buttons are children of this object, so they appear and vanish together.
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
    // The controller must sit on the panel object itself, as GetComponent does not search the
    // children.
    auto* detail = panelObject->GetComponent<UIPokemonInfoPanelController>();
    // In the park the panel closes through the park, which keeps the picked cat in hand.
    if (detail->CloseButton)
        if (auto* close = detail->CloseButton->GetComponent<Button>()) {
            // Adding alone would leave any close action bound by the panel's builder to run on the
            // same click, so the list is emptied first.
            close->onClick.Clear();
            bind(close, park, &Park::hideInfoPanel, "PlayerCatParkController.hideInfoPanel");
        }
    park->infoPanel = detail;
}

void buildInDoorScene(Scene&) {
    GameDataManager::Instance();
    RenderSettings::fog = false;
    const ParkRoomAndCamera room = BuildParkRoomAndCamera();

    GameObject* area = GameObject::Create("MoveArea");
    // The area has no mesh or collider here: its position and scale alone carry the centre and
    // size of the space, and each cat is given the object.
    area->transform()->localPosition = kParkMoveAreaCentre;
    area->transform()->localScale = kParkMoveAreaSize;

    GameObject* cats = GameObject::Create("ParkCats");
    cats->transform()->localPosition = kParkCatGridOrigin;
    auto* spawner = cats->AddComponent<SpawnCat>();
    spawner->ClosePanelaudio = Resources::LoadClip("Sounds/UI_Cancel");
    for (int id = 0; id < content::kCatTemplateCount; ++id) {
        GameObject* cat = BuildParkCat(id, area);
        // With false the cat keeps its local placement, which now counts from the grid origin set
        // on the parent instead of from the world's.
        cat->transform()->SetParent(cats->transform(), false);
        // Cats are appended in id order, so the list runs from template 0 up to kCatTemplateCount
        // - 1. A skipped id would shift all the later ones.
        spawner->CatPrefabs.emplace_back(cat);
    }

    GameObject* player = GameObject::Create("PlayerCatParkController");
    auto* park = player->AddComponent<Park>();
    park->spawnCat = spawner;
    park->mCamera = room.camera;
    // This is a function rather than a component: the park calls it with true or false to allow or
    // stop the camera's movement.
    park->CameraControl = room.cameraCanMove;
    park->actionButtonEFX = Resources::LoadClip("Sounds/UI_Open");
    park->CancleButtonEfX = Resources::LoadClip("Sounds/UI_Cancel");
    park->Cat1 = Resources::LoadClip("Sounds/Cat_Trill");
    park->Cat2 = Resources::LoadClip("Sounds/Cat_Mew");
    park->Cat3 = Resources::LoadClip(content::CryPath(4));
    park->CatZhua = Resources::LoadClip("Sounds/Cat_Scratch");
    park->Cathulu = Resources::LoadClip("Sounds/Cat_Purr");
    auto* freeLook = player->AddComponent<ParkFreeLook>();
    freeLook->parkCamera = room.camera->gameObject();
    freeLook->freeCamera = room.freeCamera;
    freeLook->park = park;
    // This comes after both components exist, because it binds buttons to them and also writes the
    // info buttons, the detail panel and the free look's button back into them.
    parkUi(park, spawner, freeLook);

    GameObject::Create("ParkMusic")->AddComponent<SceneMusic>()->clipPath = "Sounds/BGM_Park";
}
}  // namespace

ParkRoomAndCamera BuildParkRoomAndCamera() {
    BuildParkRoom();
    // A window height of 0 would divide by zero, so the shape falls back to 9:16, about 0.56. The
    // sizes are cast before dividing, since 1080 / 1920 in whole numbers would give 0.
    const float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 9.0f / 16.0f;
    GameObject* cam = GameObject::Create("Main Camera");
    Ref<CameraInDoorController> indoor(SetUpParkCamera(*cam, aspect));

    // The free-flying camera waits switched off until the free look starts it.
    GameObject* free = GameObject::Create("FreeCamera");
    free->setTag("MainCamera");
    auto* freeLens = free->AddComponent<Camera>();
    freeLens->fieldOfView = 60;
    // The near plane is this close so that the camera can fly right up to things before they are
    // cut out of the picture.
    freeLens->nearClipPlane = 0.05f;
    freeLens->farClipPlane = 40;
    free->AddComponent<CameraControl>();
    free->SetActive(false);
    // The function holds its own copy of the Ref and tests it on each call, so with no controller
    // behind it a call does nothing. The caller can therefore keep it without knowing the
    // controller's type.
    return {cam->transform(), [indoor](bool canMove) { if (indoor) indoor->CanMove = canMove; }, free};
}

// Only the builder is stored here; the room, cats and screen are made when the scene is loaded by
// this name.
void RegisterInDoorScene() { SceneManager::RegisterScene(kSceneName, buildInDoorScene); }

}  // namespace game
