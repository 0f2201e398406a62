/*
 * Builds the item part of the map display: the sliding item and feeding panels, the boots button
 * and the two lure lines. BuildMapItems creates the widgets while the scene is being built and
 * stores them on the UIMapController, whose methods the buttons call, so this code holds no item
 * logic of its own. The count labels of the item panel go to a UIItemPanelController instead.
 * ItemsLink completes the wiring in Awake, when the location source, the avatar and the orbit
 * camera can be looked up.
 */
#include "game/scenes/map_scene_items.h"

#include "engine/ui/ui.h"
#include "game/core/ui_style.h"
#include "game/hud/items_panel.h"
#include "game/hud/ui_map_controller.h"
#include "game/hud/ui_position.h"
#include "game/map/device_location_source.h"
#include "game/map/map_animal_templates.h"
#include "kits/mapkit/orbit_camera.h"

#include <fmt/format.h>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using Hud = UIMapController;

// Where the sliding panels rest, below the screen (they slide up to the centre).
constexpr float kRestBelow = -1000;
// The lure put out on the map: a food bowl, drawn at the map's scale.
constexpr const char* kLureProp = "Props/FoodBowl";

// The handler is added without a null check, so a button with no handler, or with several, is made
// through ui_style::button instead.
Button* bound(Transform* parent, const char* name, const std::string& text, Vector2 size, Vector2 at, Hud* hud, void (Hud::*fn)(),
              const char* binding, Color color = kOrange) {
    Button* b = ui_style::button(parent, name, text, size, at, color);
    b->onClick.Add(hud, fn, binding);
    return b;
}

}  // namespace

// The panel starts inactive at its rest position, and the returned transform is the card itself,
// the one that gets moved. The title is placed from the centre: a height of 480 puts it at 480 / 2
// - 40 = 200.
Transform* SlidingPanel(Transform* root, const char* name, const std::string& title, Vector2 size) {
    Panel* p = card(root, name, size, {0, kRestBelow});
    label(p->transform(), "Title", title, {size.x - 40, 50}, {0, size.y / 2 - 40}, 32, kBrown)->style.font = FontStyle::Bold;
    p->gameObject()->SetActive(false);
    return p->transform();
}

namespace {

// One row of the item panel: picture, name, count and, for what can be used here, its button.
Label* itemRow(Transform* panel, const char* name, const char* title, SpriteShape shape, Color color, float y) {
    icon(panel, fmt::format("{}Icon", name).c_str(), shape, color, {-170, y}, 36);
    label(panel, fmt::format("{}Name", name).c_str(), title, {170, 40}, {-55, y}, 22, kBrown, TextAlign::MiddleLeft);
    // The count takes the bare name, while its icon and title carry suffixes, so the three
    // siblings stay distinct. Its box spans 20 to 90 and is right-aligned, ending 10 units before
    // a row button, which starts at 100.
    Label* count = label(panel, name, "0", {70, 40}, {55, y}, 24, kBrown, TextAlign::MiddleRight);
    count->style.font = FontStyle::Bold;
    return count;
}

void itemPanel(Transform* items, Hud* hud) {
    auto* counts = items->gameObject()->AddComponent<UIItemPanelController>();
    counts->CloseCandy = itemRow(items, "CloseCandy", "Candy", SpriteShape::RoundedRectangle, kCandyPink, 140);
    bound(items, "UseCandyButton", "Feed", {100, 48}, {150, 140}, hud, &Hud::openUseCandyPanel, "UIMapController.openUseCandyPanel",
          kGreen);
    counts->CatchBall = itemRow(items, "CatchBall", "Balls", SpriteShape::Circle, kBallRed, 80);
    counts->Bait = itemRow(items, "Bait", "Bait", SpriteShape::Triangle, kBaitGreen, 20);
    counts->Lure = itemRow(items, "Lure", "Lures", SpriteShape::Star, kLurePink, -40);
    bound(items, "UseLureButton", "Use", {100, 48}, {150, -40}, hud, &Hud::UseLure, "UIMapController.UseLure");
    counts->Boots = itemRow(items, "Boots", "Magic boots", SpriteShape::Diamond, kBootsBlue, -100);
    // Two handlers, added in this order: the item panel is closed, then the boots are used. The
    // boots button on the map needs only the second.
    Button* boots = ui_style::button(items, "UseBootsButton", "Use", {100, 48}, {150, -100});
    boots->onClick.Add(hud, &Hud::itemsCloseButtonClick, "UIMapController.itemsCloseButtonClick");
    boots->onClick.Add(hud, &Hud::UseMagicBoots, "UIMapController.UseMagicBoots");
    bound(items, "CloseButton", "Close", {200, 56}, {0, -190}, hud, &Hud::itemsCloseButtonClick, "UIMapController.itemsCloseButtonClick",
          kQuiet);
}

void useCandyPanel(Transform* root, Hud* hud) {
    Transform* p = SlidingPanel(root, "AddClosePanel", "Feed your cats", {440, 640});
    hud->AddClosePanel = p;
    label(p, "StockText", "Candy in stock", {170, 40}, {-45, 228}, 20, kBrown, TextAlign::MiddleRight);
    icon(p, "CandyIcon", SpriteShape::RoundedRectangle, kCandyPink, {65, 228}, 30);
    hud->useCandyCountLabel = label(p, "useCandyCountLabel", "0", {80, 40}, {125, 228}, 26, kBrown, TextAlign::MiddleLeft);
    hud->useCandyCountLabel->style.font = FontStyle::Bold;
    // The figures are fixed text, not read from the feeding rules, so a change to those rules has
    // to be repeated here.
    label(p, "Hint", "A candy gives a cat 20 energy. Feeding takes at least 2 candies in stock.", {390, 50}, {0, 185}, 17, kQuiet)
        ->style.wrap = true;
    ScrollView* view = UI::CreateScrollView("useCandyScrollView", p, {400, 400}, {0, -35});
    Transform* content = view->transform()->Find("Content");
    // The grid belongs on the scrolled content; the view itself serves only if it has no child of
    // that name. One column of 88-unit cells in a 400-unit view shows four whole rows and half of
    // the next, a hint that the list scrolls.
    auto* grid = (content ? content->gameObject() : view->gameObject())->AddComponent<Grid>();
    grid->columns = 1;
    grid->cellWidth = 400;
    grid->cellHeight = 88;
    hud->useCandyGrid = grid;
    bound(p, "CloseButton", "Close", {200, 56}, {0, -275}, hud, &Hud::closeUseCandyPanel, "UIMapController.closeUseCandyPanel", kQuiet);
}

// The boots' button on the map: its name while they are off, the time left while they run.
void bootsButton(Transform* mainPanel, Hud* hud) {
    auto* dock = UI::CreateObject("BootsDock", mainPanel, {480, 300});
    auto* rect = dock->GetComponent<RectTransform>();
    // Anchored to the bottom right corner. With the centre 70 units in from the edge, the 112-unit
    // button keeps a margin of 14.
    rect->anchorMin = rect->anchorMax = {1, 0};
    auto* place = dock->AddComponent<UIPosition>();
    place->CurrentUIType = UIPosition::UIType::EngineCanvas;
    place->ContainerCanvas = rect;
    // Between the menu's Items button above and the attribution below, clear of both when the menu unfolds.
    place->Offset = {-70, 240, 0};
    Button* b = bound(dock->transform(), "MagicBootsButton", "", {112, 112}, {0, 0}, hud, &Hud::UseMagicBoots,
                      "UIMapController.UseMagicBoots", kBootsBlue);
    b->rounding = 56;
    Transform* t = b->transform();
    icon(t, "Icon", SpriteShape::Diamond, Color::white(), {0, 22}, 34);
    hud->MagicBootsNameLabel = label(t, "MagicBootsNameLabel", "Boots", {104, 34}, {0, -24}, 22);
    hud->MagicBootsNameLabel->style.font = FontStyle::Bold;
    // Shares its place with the name label, so only one of the two may be active at a time; the
    // time starts hidden.
    hud->MagicBootsTimeLabel = label(t, "MagicBootsTimeLabel", "00:00", {104, 34}, {0, -24}, 26);
    hud->MagicBootsTimeLabel->style.font = FontStyle::Bold;
    hud->MagicBootsTimeLabel->gameObject()->SetActive(false);
}

// The lure's two lines, one after the other, over the map.
GameObject* lureLine(Transform* root, const char* name, const std::string& text) {
    Panel* p = card(root, name, {400, 64}, {0, 200}, kBar);
    // Taps pass through the line to what lies beneath it.
    p->blocksPointer = false;
    // Transparent as well as inactive: showing the line takes both activating it and raising its
    // alpha.
    p->alpha = 0;
    Label* l = label(p->transform(), "Text", text, {380, 56}, {0, 0}, 22, kGold);
    l->style.font = FontStyle::Bold;
    l->style.wrap = true;
    p->gameObject()->SetActive(false);
    return p->gameObject();
}

// The scene's objects the items work on, found once the whole scene is built.
class ItemsLink : public Component {
public:
    Ref<Hud> hud;
    // May be null; Awake then searches the scene for a source.
    Ref<DeviceLocationSource> location;

    void Awake() override {
        if (!hud) return;
        DeviceLocationSource* source = location ? location.get() : FindObjectOfType<DeviceLocationSource>();
        // Assigned even when no source was found, so locationManager can be null. Player is set
        // only if the source already has its avatar; otherwise it keeps its earlier value.
        hud->locationManager = source;
        if (source && source->avatar) hud->Player = source->avatar->transform();
        hud->CameraSet = FindObjectOfType<mapkit::OrbitCamera>();
    }
};
}  // namespace

// The panels and lure lines hang under root, but the boots button under mainPanel, so it is hidden
// whenever the main panel is deactivated.
Transform* BuildMapItems(Transform* root, Transform* mainPanel, Hud* hud, DeviceLocationSource* location) {
    Transform* items = SlidingPanel(root, "itemPanel", "Items", {440, 480});
    hud->itemPanel = items;
    itemPanel(items, hud);
    useCandyPanel(root, hud);
    bootsButton(mainPanel, hud);
    hud->LureEffect = kLureProp;
    hud->LureEffectScale = kMapAnimalScale;
    hud->SpawnEffect = Hud::kSpawnEffectPath;
    hud->LureLabel = lureLine(root, "LureLabel", "Lure out! A cat is on its way.");
    hud->LureLabel2 = lureLine(root, "LureLabel2", "A cat has come out to the lure!");
    // The fields are filled after AddComponent returns, so the link depends on Awake running
    // later. Run any earlier, it would find hud null and return with nothing linked.
    auto* link = hud->gameObject()->AddComponent<ItemsLink>();
    link->hud = hud;
    link->location = location;
    return items;
}

}  // namespace game
