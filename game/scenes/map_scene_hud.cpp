#include "game/scenes/map_scene_hud.h"

#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/catch/drop_pokemon_ball.h"
#include "game/catch/ui_catch_controller.h"
#include "game/collection/collection_list.h"
#include "game/core/save_notice.h"
#include "game/core/toggle_scripte.h"
#include "game/core/ui_style.h"
#include "game/hud/desktop_walk.h"
#include "game/hud/guide_pointer.h"
#include "game/hud/modal_order.h"
#include "game/hud/shop_panel_view.h"
#include "game/hud/ui_map_controller.h"
#include "game/hud/ui_position.h"
#include "game/map/device_location_source.h"
#include "game/scenes/catch_scene_root.h"
#include "game/scenes/map_scene_items.h"
#include "game/scenes/catch_screen_ui.h"
#include "game/scenes/collection_panel.h"
#include "game/scenes/pokemon_info_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace game {
namespace {
using namespace engine;

using Hud = UIMapController;
using namespace ui_style;

Button* button(Transform* parent, const char* name, const std::string& text, Vector2 size, Vector2 at, Hud* hud,
               void (Hud::*fn)(), const char* binding, Color color = kOrange) {
    Button* b = ui_style::button(parent, name, text, size, at, color);
    if (fn) b->onClick.Add(hud, fn, binding);
    return b;
}

// A pop-up: a dimmed screen holding a card with a message and its buttons; one at a time.
Transform* popUp(Transform* root, const char* name, const std::string& message, float height,
                 int order = modal_order::kPanel, float y = 40) {
    ModalCard m = modalCard(root, name, message,
                            {.size = {400, height}, .at = {0, y}, .messageHeight = height - 90, .messageY = 30, .queueOrder = order});
    m.veil->gameObject()->SetActive(false);
    return m.card->transform();
}

// Adds the controller's method to the Button that shares an object with the ToggleScripte. The on
// or off state is not set here.
ToggleScripte* toggle(Transform* parent, const char* name, Vector2 at, Hud* hud, void (Hud::*fn)(), const char* binding) {
    ToggleScripte* t = ui_style::toggle(parent, name, at);
    t->gameObject()->GetComponent<Button>()->onClick.Add(hud, fn, binding);
    return t;
}

// A counter in the top bar: icon and number.
Label* counter(Transform* bar, const char* name, SpriteShape shape, Color color, float x) {
    // The icon goes 34 left of x and the number 20 right of it. For x = -160 the icon is at -194
    // and the 70 wide number spans -175 to -105, just before the next counter's icon at -84. The
    // joined name is a temporary that lives until the call returns.
    icon(bar, (std::string(name) + "Icon").c_str(), shape, color, {x - 34, 0}, 28);
    Label* l = label(bar, name, "0", {70, 40}, {x + 20, 0}, 24, Color::white(), TextAlign::MiddleLeft);
    l->style.font = FontStyle::Bold;
    return l;
}

Panel* topBar(Transform* mainPanel, Hud* hud) {
    // Pinned to the top edge of the safe area, below the banner; the bar hangs under the pin.
    GameObject* pin = UI::CreateObject("TopAnchor", mainPanel, {480, 0});
    auto* place = pin->AddComponent<UIPosition>();
    place->CurrentUIType = UIPosition::UIType::WidgetToolkit;
    place->ContainerWidget = pin->transform();
    place->IsBannerAdapt = true;
    Panel* bar = ui_style::topBar(pin->transform(), {0, -42});
    Transform* t = bar->transform();
    hud->CoinNumberLabel = counter(t, "CoinNumberLabel", SpriteShape::Circle, kGold, -160);
    hud->MagicBootsNumberLabel = counter(t, "MagicBootsNumberLabel", SpriteShape::Diamond, kBootsBlue, -50);
    hud->LureNumberLabel = counter(t, "LureNumberLabel", SpriteShape::Star, kLurePink, 60);
    button(t, "SettingsButton", "Settings", {100, 44}, {170, 0}, hud, &Hud::showSettingPanel, "UIMapController.showSettingPanel",
           kQuiet)
        ->textStyle.size = 18;
    return bar;
}

// The menu: a round button at the bottom that unfolds four buttons in an arc above the close button.
void menu(Transform* mainPanel, Hud* hud, const std::function<void()>& openCollection) {
    // Pinned to the bottom edge, its centre 170 units above it.
    auto* dock = UI::CreateObject("MenuDock", mainPanel, {480, 300});
    auto* dockRect = dock->GetComponent<RectTransform>();
    dockRect->anchorMin = dockRect->anchorMax = {0.5f, 0};
    auto* place = dock->AddComponent<UIPosition>();
    place->CurrentUIType = UIPosition::UIType::EngineCanvas;
    place->ContainerCanvas = dockRect;
    place->Offset = {0, 170, 0};
    Transform* d = dock->transform();

    Button* main = button(d, "mainButton", "Menu", {96, 96}, {0, -80}, hud, &Hud::mainButtonClick, "UIMapController.mainButtonClick");
    main->rounding = 48;
    main->textStyle.size = 24;
    hud->mainButton = main->gameObject();

    auto* expanded = UI::CreateObject("mainButtonPanel", d, {480, 300});
    hud->mainButtonPanel = expanded;
    Transform* e = expanded->transform();
    struct Entry {
        const char* name;
        const char* text;
        Vector2 at;
        void (Hud::*fn)();
        const char* binding;
        Color color;
    };
    const Entry entries[] = {
        {"pokemon", "Cats", {-170, -20}, &Hud::pokemonButtonClick, "UIMapController.pokemonButtonClick", kBlue},
        {"pokemondex", "Park", {-60, 40}, &Hud::GotoCatPark, "UIMapController.GotoCatPark", kGreen},
        {"Shop", "Shop", {60, 40}, &Hud::ShopButtonClick, "UIMapController.ShopButtonClick", kGold},
        {"Items", "Items", {170, -20}, &Hud::itemsButtonClick, "UIMapController.itemsButtonClick", kViolet},
    };
    Ref<Transform>* slots[] = {&hud->pokemon, &hud->pokemondex, &hud->Shop, &hud->Items};
    for (int i = 0; i < 4; ++i) {
        const Entry& en = entries[i];
        Button* b = button(e, en.name, en.text, {92, 92}, en.at, hud, en.fn, en.binding, en.color);
        b->rounding = 46;
        *slots[i] = b->transform();
    }
    hud->pokemon->GetComponent<Button>()->onClick.Add(openCollection, "open collection");
    Button* close = button(e, "close", "Close", {96, 96}, {0, -80}, hud, &Hud::closeButtonClick, "UIMapController.closeButtonClick",
                           kQuiet);
    close->rounding = 48;
    hud->close = close->transform();
    expanded->SetActive(false);
}

// A sliding panel: rests below the screen, inactive, with a title and a close button.
Transform* collection(Transform* root, Hud* hud) {
    Transform* c = SlidingPanel(root, "CollectionPanel", "My cats", {CollectionLayout::kPanelWidth, CollectionLayout::kPanelHeight});
    BuildCollectionList(c, hud);
    return c;
}

// The controls of a computer, as docs/controls.md lists them.
const std::pair<const char*, const char*> kDesktopControls[] = {
    {"Walk", "arrow keys or W A S D"},
    {"Step, turn", "Page Up / Down, Home / End"},
    {"Tap", "left mouse button"},
    {"Orbit, zoom", "drag sideways, mouse wheel"},
    {"Pinch", "right-button drag"},
    {"Full screen", "F11"},
};

// Under the counters, which stay readable over its veil.
void settings(Transform* root, Hud* hud) {
    Transform* c = popUp(root, "Panel_Setting", "", 560, modal_order::kPanel, -20);
    hud->Panel_Setting = c->parent()->gameObject();
    label(c, "Title", "Settings", {340, 50}, {0, 235}, 32, kBrown)->style.font = FontStyle::Bold;
    label(c, "MusicText", "Music", {160, 44}, {-90, 180}, 24, kBrown, TextAlign::MiddleLeft);
    hud->musicToggle = toggle(c, "musicToggle", {100, 180}, hud, &Hud::toggleMusicButton, "UIMapController.toggleMusicButton");
    label(c, "SoundText", "Sound", {160, 44}, {-90, 128}, 24, kBrown, TextAlign::MiddleLeft);
    hud->soundToggle = toggle(c, "soundToggle", {100, 128}, hud, &Hud::toggleSoundButton, "UIMapController.toggleSoundButton");
    label(c, "ControlsTitle", "Controls on a computer", {360, 34}, {0, 78}, 20, kBrown)->style.font = FontStyle::Bold;
    float y = 48;
    int i = 0;
    for (const auto& [what, how] : kDesktopControls) {
        const std::string n = fmt::to_string(i++);
        label(c, ("Control" + n).c_str(), what, {130, 28}, {-115, y}, 17, kBrown, TextAlign::MiddleLeft)->style.font =
            FontStyle::Bold;
        label(c, ("Keys" + n).c_str(), how, {230, 28}, {65, y}, 17, kBrown, TextAlign::MiddleLeft);
        y -= 28;
    }
    // The address shows above the button when no browser answered, clear of the notices below.
    hud->privacyAddressLabel = label(c, "PrivacyAddress", "", {440, 18}, {0, -116}, 15, kBrown);
    hud->privacyAddressLabel->gameObject()->SetActive(false);
    button(c, "PrivacyButton", "Privacy policy", {180, 50}, {-95, -150}, hud, &Hud::OpenPrivacy, "UIMapController.OpenPrivacy",
           kBlue);
    button(c, "DressUpButton", "Dress up", {180, 50}, {95, -150}, hud, &Hud::DressUpButtonClick,
           "UIMapController.DressUpButtonClick", kGold);
    button(c, "CloseButton", "Close", {200, 50}, {0, -220}, hud, &Hud::closeSettingPanel, "UIMapController.closeSettingPanel",
           kQuiet);
}

void popUps(Transform* root, Hud* hud) {
    Transform* ball = popUp(root, "nomorePokemonBall", "You have no balls left. Spin a supply point or visit the shop.", 240);
    hud->nomorePokemonBall = ball->parent()->gameObject();
    button(ball, "BuyButton", "Shop", {150, 50}, {-85, -70}, hud, &Hud::BuyButtonClick, "UIMapController.BuyButtonClick", kGold);
    button(ball, "CloseButton", "Close", {150, 50}, {85, -70}, hud, &Hud::closeNoMorePokemonBall,
           "UIMapController.closeNoMorePokemonBall", kQuiet);

    Transform* candy = popUp(root, "nomoreCloseCandy", "You have no candy left.", 220);
    hud->nomoreCloseCandy = candy->parent()->gameObject();
    button(candy, "BuyButton", "Shop", {150, 50}, {-85, -60}, hud, &Hud::BuyButtonClick, "UIMapController.BuyButtonClick", kGold);
    button(candy, "CloseButton", "Close", {150, 50}, {85, -60}, hud, &Hud::closeNoMoreCloseCandy,
           "UIMapController.closeNoMoreCloseCandy", kQuiet);

    Transform* full = popUp(root, "HpIsFull", "This cat is already full of energy.", 220);
    hud->HpIsFull = full->parent()->gameObject();
    button(full, "OkButton", "OK", {150, 50}, {0, -60}, hud, &Hud::closeItsFull, "UIMapController.closeItsFull");

    Transform* warn = popUp(root, "Panel_Warning",
                            "Stay aware of your surroundings while you play. Never play while driving or crossing a road.", 280,
                            modal_order::kSafetyNote);
    hud->Panel_Warning = warn->parent()->gameObject();
    label(warn, "Title", "Before you go", {340, 40}, {0, 100}, 28, kBrown)->style.font = FontStyle::Bold;
    button(warn, "OkButton", "I understand", {220, 54}, {0, -90}, hud, &Hud::ClosePanelWarning, "UIMapController.ClosePanelWarning");
}

// The guide: a veil that a tap anywhere advances, and one card per step beside what it names,
// with an arrow to it (the avatar, the nearest cat and supply point on the screen, the counters,
// the menu).
void guide(Transform* root, Hud* hud, Panel* counters) {
    Button* dim = button(root, "GuidePanel", "", {0, 0}, {0, 0}, hud, &Hud::ClickGuide, "UIMapController.ClickGuide",
                         {0, 0, 0, 0.5f});
    dim->rectTransform()->SetStretch();
    dim->rectTransform()->fillsWindow = true;
    dim->gameObject()->AddComponent<Modal>()->order = modal_order::kGuide;
    dim->rounding = 0;
    dim->hoverColor = dim->pressedColor = dim->normalColor;
    hud->GuidePanel = dim->gameObject();
    struct Step {
        const char* text;
        const char* tag;
        RectTransform* widget;
    };
    const Step steps[] = {
        {"Walk around: your avatar follows you on the map. On a computer, walk with the arrow keys or W A S D.", "Player",
         nullptr},
        {"Tap a cat near your avatar to try to catch it.", "Pokemon", nullptr},
        {"Spin supply points in reach for balls and candy.", "Markers1", nullptr},
        {"Your coins, magic boots and lures are counted here.", "", counters->rectTransform()},
        {"Open the menu for your cats, the shop, items and the cat park.", "",
         hud->mainButton->GetComponent<RectTransform>()},
    };
    int i = 0;
    for (const Step& s : steps) {
        Panel* p = card(dim->transform(), fmt::format("GuidePoint{}", i++).c_str(), {400, 130}, {0, 0});
        p->blocksPointer = false;
        label(p->transform(), "Text", s.text, {370, 80}, {0, 14}, 21, kBrown)->style.wrap = true;
        label(p->transform(), "Next", "Tap to continue", {360, 30}, {0, -46}, 16, kGrey);
        auto* pointer = UI::Create<GuidePointer>("Pointer", p->transform(), {0, 0});
        pointer->rectTransform()->SetStretch();
        pointer->card = p->rectTransform();
        pointer->targetTag = s.tag;
        if (s.widget) pointer->targetWidget = s.widget;
        p->gameObject()->SetActive(false);
        hud->GuidePoints.push_back(p->gameObject());
    }
    dim->gameObject()->SetActive(false);
}

// The encounter: its 3D stage and the catch screen over it. The back button ends the
// encounter in every state, with a capture or without one, so the player is never held there:
// the screen removes the animal's model and the display returns to the map (a captured animal
// leaves the map with it, and a detail panel left open by the capture closes with it).
void catchScreen(Transform* root, Hud* hud) {
    GameObject* stage = BuildCatchSceneRoot();
    // The animal's detail panel after a capture: the screen draws it over itself.
    CatchScreenParts screen = BuildCatchScreen(root, stage, BuildPokemonInfoPanel(root));
    screen.back->onClick.Add(
        [h = Ref<Hud>(hud), c = Ref<UICatchController>(screen.controller), stageRef = Ref<GameObject>(stage)] {
            if (!h) return;
            bool caught = false;
            if (stageRef)
                if (auto* ball = stageRef->GetComponentInChildren<DropPokemonBall>(true)) {
                    caught = ball->isCatchFinished();
                    ball->abandonCapture();
                }
            if (c) {
                c->backToMapScene();
                if (c->PokemonInfoPanel) c->PokemonInfoPanel->SetActive(false);
            }
            h->ExitCatch(caught);
        },
        "UICatchController.backToMapScene");
    hud->CatchPanel = screen.controller->gameObject();
    hud->CatchScene = stage;
}

void notices(Transform* root, Hud* hud) {
    // Stacked over the avatar, narrow enough to stay clear of a supply point's card and the close
    // button beside them (a reward shows while the close-up is open).
    constexpr float kNarrow = 180;
    Transform* stack = UI::CreateObject("Notices", root, {0, 0})->transform();
    hud->addxpUI = notice(stack, "addxpUI", {0, 136}, SpriteShape::Star, kGold, &hud->xplabel, kNarrow);
    hud->addItemUI = notice(stack, "addItemUI", {0, 78}, SpriteShape::Circle, kBallRed, &hud->addItemLabel, kNarrow);
    hud->addItemCandyUI = notice(stack, "addItemCandyUI", {0, 20}, SpriteShape::RoundedRectangle, kCandyPink,
                                 &hud->addItemCandyLabel, kNarrow);
    GameObject* coin = notice(stack, "addCoinObj", {0, -38}, SpriteShape::Circle, kGold, &hud->addCoinLabel);
    hud->addCoinObj = coin;
    hud->coinLabel = label(coin->transform(), "coinLabel", "", {60, 30}, {80, 0}, 16, {1, 1, 1, 0.7f});
    // Below the avatar, above the boots button and the menu.
    hud->tryLaterObj = notice(root, "tryLaterObj", {0, -95}, SpriteShape::Rectangle, kGold, &hud->alertLabel, 440);
    hud->alertLabel->style.size = 20;
    hud->alertLabel->style.wrap = true;
    // Room for two lines of a longer refusal.
    hud->tryLaterObj->GetComponent<RectTransform>()->sizeDelta = {440, 64};
    hud->alertLabel->rectTransform()->sizeDelta = {410, 58};

    Panel* coins = card(root, "CoinAdsRes", {200, 90}, {0, 260}, kBar);
    coins->blocksPointer = false;
    icon(coins->transform(), "Icon", SpriteShape::Circle, kGold, {-55, 0}, 44);
    hud->CoinAdsNumber = label(coins->transform(), "CoinAdsNumber", "", {110, 60}, {25, 0}, 40, kGold);
    hud->CoinAdsNumber->style.font = FontStyle::Bold;
    coins->gameObject()->SetActive(false);
    hud->CoinAdsRes = coins->gameObject();
}

// One no-positioning panel, the location source's: the display closes it, and it moves into the
// display's root beside the other modals. Linked when the scene wakes, since the location source may be built after the HUD
// or not be findable while the scene is still being built.
class NoGpsPanelLink : public Component {
public:
    // Both references are set by BuildMapHud right after the component is added, and have to be in
    // place before Awake() reads them.
    Ref<UIMapController> hud;
    Ref<DeviceLocationSource> location;

    void Awake() override {
        DeviceLocationSource* source = location ? location.get() : FindObjectOfType<DeviceLocationSource>();
        if (!hud || !source || !source->Panel_NoGps) return;
        hud->Panel_NoGPS = source->Panel_NoGps;
        Transform* panel = source->Panel_NoGps->transform();
        if (!panel->GetComponent<RectTransform>()) return;
        panel->SetParent(hud->transform(), false);
    }
};
}  // namespace

UIMapController* BuildMapHud(DeviceLocationSource* location) {
    UIRoot* uiRoot = UI::CreateRoot("MapUIRoot");
    uiRoot->sortingOrder = 1;  // over the on-screen stick of the location's root
    GameObject* rootObject = uiRoot->gameObject();
    rootObject->setTag("MapUIRoot");
    Transform* root = rootObject->transform();
    auto* hud = rootObject->AddComponent<UIMapController>();
    hud->UIMoveSpeed = 0.35f;
    hud->BGM = Resources::LoadClip("Sounds/BGM_Map");
    hud->actionButtonEFX = Resources::LoadClip("Sounds/UI_Open");
    hud->ConfrimButtonEFX = Resources::LoadClip("Sounds/UI_Confirm");
    hud->CancleButtonEfX = Resources::LoadClip("Sounds/UI_Cancel");
    hud->BuyProps = Resources::LoadClip("Sounds/UI_Confirm");
    hud->SpawnPlayer = Resources::LoadClip("Sounds/Release");

    auto* main = UI::CreateObject("mainPanel", root, {0, 0});
    main->GetComponent<RectTransform>()->SetStretch();
    hud->mainPanel = main;
    Panel* counters = topBar(main->transform(), hud);
    SaveNotice::Ensure()->keepBelow = counters;

    Transform* collectionPanel = collection(root, hud);
    BuildMapItems(root, main->transform(), hud, location);
    Ref<Hud> h(hud);
    Ref<Transform> cp(collectionPanel);
    const Vector3 collectionRest = collectionPanel->position();
    button(collectionPanel, "CloseButton", "Close", {200, 56}, {0, CollectionLayout::kCloseY}, nullptr, nullptr, "", kQuiet)
        ->onClick.Add([h, cp, collectionRest] { if (h && cp) h->ClosePanel(cp.get(), collectionRest); }, "close collection");
    menu(main->transform(), hud, [h, cp] { if (h && cp) h->OpenPanel(cp.get()); });
    catchScreen(root, hud);
    LinkCollectionDetailPanel(collectionPanel->GetComponent<CollectionList>(), root);
    // Over the catch screen and the detail panel: their pop-ups' Shop opens it over them.
    BuildShopPanel(root, hud);
    guide(root, hud, counters);
    // After the guide, so the warning is on top and read first.
    popUps(root, hud);
    settings(root, hud);
    // Over everything: a refusal may answer a tap in a panel.
    notices(root, hud);

    auto* walk = rootObject->AddComponent<DesktopWalk>();
    walk->location = location;
    walk->hud = hud;

    auto* link = rootObject->AddComponent<NoGpsPanelLink>();
    link->hud = hud;
    link->location = location;
    return hud;
}

}  // namespace game
