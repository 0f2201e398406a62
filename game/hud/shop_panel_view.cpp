/*
 * Builds the shop panel and its three pop-ups and ties their widgets to one UIShopPanelController.
 * BuildShopPanel adds the controller before the offers and pop-ups, because their builders store
 * labels, pictures and objects in it. Offer, buy and cancel presses go to that controller, while
 * the video and panel close buttons go to the map controller. The panel and the pop-ups all start
 * inactive.
 */
#include "game/hud/shop_panel_view.h"

#include "engine/resources/resources.h"
#include "engine/ui/ui.h"
#include "game/core/ui_style.h"
#include "game/hud/modal_order.h"
#include "game/hud/shop_item_picture.h"
#include "game/hud/shop_panel.h"
#include "game/hud/ui_map_controller.h"

#include <fmt/format.h>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;
using Shop = UIShopPanelController;

// Where the panel rests, below the screen, as the display's other sliding panels do.
constexpr float kRestBelow = -1000;
// Short enough to open below the top bar on both window shapes (see UIMapController::underTopBar).
constexpr Vector2 kPanelSize{460, 670};
// Two columns of 205 with a gap of 10 take 420 of the panel's 460, leaving 20 at either side.
constexpr Vector2 kOfferSize{205, 132};

// One offer: a button carrying the offer's three texts to itemClick.
void offerButton(Transform* panel, Shop* shop, const shop::ShopOffer& offer, const std::string& name, Vector2 at) {
    Button* b = button(panel, name.c_str(), "", kOfferSize, at, kTrack);
    b->rounding = 16;
    Transform* t = b->transform();
    shop::ItemPicture(t, "Picture", offer.itemname, 72, {-55, 18});
    Label* count = label(t, "Count", "\u00d7" + fmt::to_string(offer.itemCount), {100, 40}, {45, 34}, 30, kBrown);
    count->style.font = FontStyle::Bold;
    icon(t, "CoinIcon", SpriteShape::Circle, kGold, {18, 0}, 24);
    Label* price = label(t, "Price", fmt::to_string(offer.cost), {70, 30}, {70, 0}, 24, kBrown, TextAlign::MiddleLeft);
    price->style.font = FontStyle::Bold;
    label(t, "Name", offer.itemname, {195, 26}, {0, -34}, 19, kBrown)->style.font = FontStyle::Bold;
    Label* held = label(t, "Held", "", {195, 20}, {0, -54}, 15, kBrown);
    // The label is made empty and filled by the controller's refresh, which finds the count by
    // item name. Two offers of one item add two entries, and both are updated.
    shop->heldLabels.emplace_back(offer.itemname, held);
    // The handler keeps its own copies of the texts, since `offer` refers into a vector that is
    // gone once BuildShopPanel returns. The controller is held through a Ref and tested before the
    // call.
    b->onClick.Add(
        [s = Ref<Shop>(shop), count = fmt::to_string(offer.itemCount), cost = fmt::to_string(offer.cost), item = offer.itemname] {
            if (s) s->itemClick(count, cost, item);
        },
        "UIShopPanelController.itemClick");
}

// Closes a pop-up that has no state behind it. The confirmation's Cancel button does not use this,
// because it must drop the pending offer too.
void bindClose(Button* b, Shop* shop, GameObject* popUp) {
    b->onClick.Add([s = Ref<Shop>(shop), p = Ref<GameObject>(popUp)] { if (s) s->close(p.get()); }, "UIShopPanelController.close");
}

void confirmation(Transform* root, Shop* shop) {
    // The card's own message is left empty and one unit high; the labels placed below do its work.
    ModalCard m = modalCard(root, "buyConfirm", "", {.size = {400, 360}, .messageHeight = 1, .messageY = 0, .queueOrder = modal_order::kPanel});
    Transform* c = m.card->transform();
    label(c, "Title", "Buy this?", {360, 40}, {0, 145}, 28, kBrown)->style.font = FontStyle::Bold;
    // A hidden picture of each item is made in advance. itemClick shows the one whose name equals
    // the chosen item's and hides the others, so a new choice builds nothing.
    for (const shop::ShopItem& item : shop::kItems) {
        GameObject* picture = shop::ItemPicture(c, (std::string("Picture ") + item.name).c_str(), item.name, 110, {0, 62});
        picture->SetActive(false);
        shop->confirmPictures.emplace_back(item.name, picture);
    }
    // "×" and the count, the count's text as the offer gave it.
    label(c, "Times", "\u00d7", {40, 36}, {-18, -18}, 28, kBrown, TextAlign::MiddleRight)->style.font = FontStyle::Bold;
    shop->itemcountLabel = label(c, "itemcountLabel", "", {120, 36}, {60, -18}, 28, kBrown, TextAlign::MiddleLeft);
    shop->itemcountLabel->style.font = FontStyle::Bold;
    shop->itemnameLabel = label(c, "itemnameLabel", "", {360, 30}, {0, -50}, 22, kBrown);
    icon(c, "CoinIcon", SpriteShape::Circle, kGold, {-30, -88}, 28);
    shop->needCoinLabel = label(c, "needCoinLabel", "", {120, 34}, {52, -88}, 26, kBrown, TextAlign::MiddleLeft);
    shop->needCoinLabel->style.font = FontStyle::Bold;
    bound(button(c, "BuyButton", "Buy", {150, 52}, {-85, -142}, kGreen), shop, &Shop::buyItem, "UIShopPanelController.buyItem");
    bound(button(c, "CancelButton", "Cancel", {150, 52}, {85, -142}, kGrey), shop, &Shop::closeConfirm,
          "UIShopPanelController.closeConfirm");
    m.veil->gameObject()->SetActive(false);
    // The controller keeps the veil's object, not the card's, so showing or hiding the pop-up
    // switches the veil.
    shop->buyConfirm = m.veil->gameObject();
}

void noCoins(Transform* root, Shop* shop) {
    ModalCard m = modalCard(root, "nocoin", "", {.size = {400, 270}, .messageHeight = 56, .messageY = 40, .queueOrder = modal_order::kPanel});
    Transform* c = m.card->transform();
    label(c, "Title", "Not enough coins", {360, 40}, {0, 95}, 28, kBrown)->style.font = FontStyle::Bold;
    // The card's message becomes the controller's label, rewritten with the price and the player's
    // coins at each shortage. The hint below it is fixed when built, from the same constant as the
    // video button's caption.
    shop->nocoinLabel = m.message;
    label(c, "Hint", fmt::format("A video in the shop earns {} free coins.", UIMapController::kRewardedVideoCoins), {360, 50},
          {0, -15}, 19, kBrown)
        ->style.wrap = true;
    bindClose(button(c, "OkButton", "OK", {150, 52}, {0, -90}), shop, m.veil->gameObject());
    m.veil->gameObject()->SetActive(false);
    shop->nocoin = m.veil->gameObject();
}

void refusal(Transform* root, Shop* shop) {
    ModalCard m = modalCard(root, "refusePanel", "", {.size = {400, 220}, .messageHeight = 80, .messageY = 12, .queueOrder = modal_order::kPanel});
    label(m.card->transform(), "Title", "Can't buy this", {360, 40}, {0, 76}, 26, kBrown)->style.font = FontStyle::Bold;
    m.message->style.size = 20;
    // Takes whatever reason refuse is given, so the text changes while the title stays the same.
    shop->refuseLabel = m.message;
    bindClose(button(m.card->transform(), "OkButton", "OK", {150, 52}, {0, -70}), shop, m.veil->gameObject());
    m.veil->gameObject()->SetActive(false);
    shop->refusePanel = m.veil->gameObject();
}
}  // namespace

UIShopPanelController* BuildShopPanel(Transform* root, UIMapController* hud) {
    Panel* p = card(root, "shopPanel", kPanelSize, {0, kRestBelow});
    Transform* s = p->transform();
    hud->shopPanel = s;
    auto* shop = p->gameObject()->AddComponent<Shop>();
    shop->uiMap = hud;
    // The clips are taken once, here, so the display's own must be set before this function runs;
    // one assigned to it later would not reach the shop.
    shop->actionButtonEFX = hud->actionButtonEFX;
    shop->BuyProps = hud->BuyProps;
    shop->ConfrimButtonEFX = hud->ConfrimButtonEFX;
    shop->CancleButtonEfX = hud->CancleButtonEfX;
    // If no limit can be loaded the maximum is 0, and CheckPurchase then turns down an offer that
    // would leave the player holding more than none.
    shop->maxItemCount = shop::LoadMaxItemCount().value_or(0);

    // Positions are measured from the panel's centre, so its upper edge is at 670 / 2 = 335 and
    // its lower edge at -335.
    const float top = kPanelSize.y / 2;
    label(s, "Title", "Shop", {kPanelSize.x - 40, 50}, {0, top - 40}, 32, kBrown)->style.font = FontStyle::Bold;
    icon(s, "CoinIcon", SpriteShape::Circle, kGold, {-45, top - 88}, 30);
    shop->userCoinLabel = label(s, "userCoinLabel", "0", {120, 40}, {35, top - 88}, 26, kBrown, TextAlign::MiddleLeft);
    shop->userCoinLabel->style.font = FontStyle::Bold;
    // The display and the shop share this one label, so either can write the coin total.
    hud->coinShopLabel = shop->userCoinLabel;

    const std::vector<shop::ShopOffer> offers = shop::LoadOffers();
    for (size_t i = 0; i < offers.size() && i < shop::kMaxOffers; ++i) {
        // Even indexes go left and odd ones right, with whole-number i / 2 as the row. Offer 0
        // sits at (-107.5, 155), offer 1 at (107.5, 155) and offer 3 at (107.5, 15). A third row
        // is centred on -125 and ends at -191, just above the hint at -220.
        const float x = i % 2 == 0 ? -(kOfferSize.x / 2 + 5) : kOfferSize.x / 2 + 5;
        const float y = top - 180 - static_cast<float>(i / 2) * (kOfferSize.y + 8);
        offerButton(s, shop, offers[i], offers[i].key, {x, y});
    }

    label(s, "Hint", "Watch a short video for free coins.", {400, 26}, {0, -top + 115}, 18, kBrown);
    bound(button(s, "RewardedVideoButton", fmt::format("Video: +{} coins", UIMapController::kRewardedVideoCoins), {250, 54}, {-90, -top + 60}, kGreen), hud, &UIMapController::ShowRewardedAd,
          "UIMapController.ShowRewardedAd");
    bound(button(s, "CloseButton", "Close", {150, 54}, {130, -top + 60}, kQuiet), hud, &UIMapController::ShopCloseButtonClick,
          "UIMapController.ShopCloseButtonClick");
    p->gameObject()->SetActive(false);

    // Over the panel, in the order they may follow each other.
    confirmation(root, shop);
    noCoins(root, shop);
    refusal(root, shop);
    return shop;
}

}  // namespace game
