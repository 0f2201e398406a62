/*
 * Builds the scrolling grid of the collection panel and hands its parts to both the list component
 * on the panel and the map HUD. BuildCollectionList runs first and gives the list a function that
 * makes one card per call, so no card exists yet when it returns. LinkCollectionDetailPanel comes
 * later, once the detail panel stands under the UI root.
 */
#include "game/scenes/collection_panel.h"

#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/collection/collection_list.h"
#include "game/core/ui_style.h"
#include "game/hud/ui_map_controller.h"

#include <fmt/format.h>

#include <string>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using Icon = UIPokemonInfoIconController;

// One entry: the whole card opens the detail panel, the small button feeds a candy.
Icon* entry(Transform* grid, int templateId) {
    // The card is 8 units smaller than its cell each way, 122 by 138, which leaves a gap between
    // neighbours. Its children must fit within 69 units above and below the centre: the energy bar
    // at -64, 8 high, ends at -68.
    Button* card = ui_style::button(grid, fmt::format("PokemonIcon{}", templateId).c_str(), "",
                                    {CollectionLayout::kCellWidth - 8, CollectionLayout::kCellHeight - 8}, {0, 0}, Color::white());
    card->rounding = 14;
    Transform* t = card->transform();
    // templateId only names the object. The texts start empty, so whoever fills the card reaches
    // them through the pointers stored on this component.
    auto* icon = card->gameObject()->AddComponent<Icon>();
    card->onClick.Add(icon, &Icon::pokemonItemClick, "UIPokemonInfoIconController.pokemonItemClick");

    label(t, "CPCaption", "CP", {26, 22}, {-44, 56}, 13, kGrey, TextAlign::MiddleLeft);
    icon->CP = label(t, "CP", "", {50, 22}, {-12, 56}, 17, kBrown, TextAlign::MiddleLeft);
    icon->CP->style.font = FontStyle::Bold;
    Button* feed = ui_style::button(t, "CandyButton", "Feed", {48, 26}, {35, 56}, kCandyPink);
    feed->textStyle.size = 13;
    feed->rounding = 13;
    feed->onClick.Add(icon, &Icon::UseCloseCandy, "UIPokemonInfoIconController.UseCloseCandy");

    auto* picture = UI::Create<TextureWidget>("icon", t, {76, 76}, {0, 8});
    icon->icon = picture;
    icon->pokemonLabel = label(t, "pokemonLabel", "", {118, 34}, {0, -45}, 14, kBrown);
    icon->pokemonLabel->style.wrap = true;
    auto* bar = UI::Create<ProgressBar>("hpprogressbar", t, {96, 8}, {0, -64});
    bar->backgroundColor = kTrack;
    bar->fillColor = kGreen;
    icon->hpprogressbar = bar;
    icon->confrimButtonEFX = Resources::LoadClip("Sounds/UI_Confirm");
    return icon;
}
}  // namespace

CollectionList* BuildCollectionList(Transform* panel, UIMapController* hud) {
    ScrollView* view = UI::CreateScrollView("myPokemonScrollView", panel, {CollectionLayout::kViewWidth, CollectionLayout::kViewHeight},
                                            {0, CollectionLayout::kViewY});
    hud->myPokemonScrollView = view;
    Transform* content = view->transform()->Find("Content");
    // Without a "Content" child the grid goes on the view itself, so the HUD and the list get a
    // grid either way.
    auto* grid = (content ? content->gameObject() : view->gameObject())->AddComponent<Grid>();
    // Three columns of 130 take 390 of the view's 400 units; a wider cell or a fourth column needs
    // a wider view.
    grid->columns = CollectionLayout::kColumns;
    grid->cellWidth = CollectionLayout::kCellWidth;
    grid->cellHeight = CollectionLayout::kCellHeight;
    hud->myPokemonGrid = grid;

    auto* list = panel->gameObject()->AddComponent<CollectionList>();
    list->grid = grid;
    list->emptyNote = label(panel, "Empty", "Cats you catch live here.", {380, 40}, {0, 0}, 20, kBrown)->gameObject();
    list->candyLabel = label(panel, "CandyCount", "", {200, 28}, {0, CollectionLayout::kCandyY}, 18, kBrown);
    list->makeEntry = entry;
    hud->collectionCandyLabel = list->candyLabel;
    return list;
}

// The panel is looked up by name, with the tag's text as that name. A null argument or a failed
// lookup leaves detailPanel as it was.
void LinkCollectionDetailPanel(CollectionList* list, Transform* uiRoot) {
    if (!list || !uiRoot) return;
    if (Transform* panel = uiRoot->Find(UIPokemonInfoPanelController::kTag))
        list->detailPanel = panel->GetComponent<UIPokemonInfoPanelController>();
}

}  // namespace game
