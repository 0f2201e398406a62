/*
 * Runs a purchase in two steps joined by pending_. itemClick turns an offer's texts into numbers,
 * checks them against the profile and, if nothing is refused, stores the offer and opens the
 * confirmation. buyItem takes the stored offer out, buys it, saves and redraws the counts. A
 * shortage of coins opens its own pop-up, while other refusals go through refuse.
 */
#include "game/hud/shop_panel.h"

#include "engine/core/fields.h"
#include "engine/log/log.h"
#include "game/ambience/sound_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/widget_refs.h"
#include "game/hud/shop_purchase.h"
#include "game/hud/ui_map_controller.h"

#include <fmt/format.h>

namespace game {

void UIShopPanelController::Start() { refresh(); }

// The panel is shown each time the shop opens: coins may have come from a video or gone on a
// power-up meanwhile.
void UIShopPanelController::OnEnable() { refresh(); }

// Redraws the coins and held counts. Each item carries a pointer to its profile field, so one line
// reads them all; a label whose name FindItem does not know keeps its text.
void UIShopPanelController::refresh() {
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    GDEUserData& user = data->getUser();
    SetLabelText(userCoinLabel, fmt::to_string(user.User_coin.get()));
    for (auto& [name, label] : heldLabels)
        if (const shop::ShopItem* item = shop::FindItem(name)) SetLabelText(label, fmt::format("You have {}", (user.*(item->field)).get()));
}

void UIShopPanelController::playEfx(const Clip& clip) const {
    if (SoundManager* sm = SoundManager::instance.get()) sm->playUIEfx(clip, false);
}

void UIShopPanelController::refuse(const std::string& why) {
    engine::Log::Infof("shop: refused: {}", why);
    SetLabelText(refuseLabel, why);
    SetShown(refusePanel, true);
}

void UIShopPanelController::itemClick(const std::string& countText, const std::string& costText, const std::string& name) {
    playEfx(actionButtonEFX);
    // A new choice replaces whatever the confirmation showed.
    pending_.reset();
    SetShown(buyConfirm, false);
    // The button's texts are read back as numbers within the shop's ranges. If both fail, the
    // message names only the count.
    auto count = engine::ParseNumber(countText, shop::kOfferCount);
    auto price = engine::ParseNumber(costText, shop::kOfferCost);
    if (!count || !price) {
        refuse(fmt::format("This offer cannot be bought: {}.", !count ? "its count " + count.message() : "its price " + price.message()));
        return;
    }
    itemCount = static_cast<int>(*count);
    cost = static_cast<int>(*price);
    itemname = name;
    GameDataManager* data = GameDataManager::Instance();
    if (!data) return;
    // The first field can stay empty because CheckPurchase reads only the name, count and price.
    const shop::ShopOffer offer{"", name, itemCount, cost};
    shop::PurchaseCheck check = shop::CheckPurchase(data->getUser(), offer, maxItemCount);
    if (check.refusal == shop::Refusal::NotEnoughCoins) {
        SetLabelText(nocoinLabel, check.reason);
        SetShown(nocoin, true);
        return;
    }
    // A shortage of coins has already returned above, so what remains is an offer not on sale or
    // one past the maximum.
    if (!check) {
        refuse(check.reason);
        return;
    }
    SetLabelText(needCoinLabel, costText);
    SetLabelText(itemcountLabel, countText);
    SetLabelText(itemnameLabel, name);
    for (auto& [item, picture] : confirmPictures) SetShown(picture, item == name);
    pending_ = offer;
    SetShown(buyConfirm, true);
}

void UIShopPanelController::buyItem() {
    SetShown(buyConfirm, false);
    std::optional<shop::ShopOffer> offer = std::move(pending_);
    // A moved-from optional still holds a value. Without this reset confirming() would stay true
    // and a second press could go on to buy again.
    pending_.reset();
    GameDataManager* data = GameDataManager::Instance();
    if (!offer) {
        engine::Log::Info("shop: nothing to buy: no offer is being confirmed");
        return;
    }
    if (!data) return;
    GDEUserData& user = data->getUser();
    // Checked again: the coins may have gone elsewhere since the offer was chosen.
    shop::PurchaseCheck bought = shop::Buy(user, *offer, maxItemCount);
    if (bought.refusal == shop::Refusal::NotEnoughCoins) {
        SetLabelText(nocoinLabel, bought.reason);
        SetShown(nocoin, true);
        engine::Log::Infof("shop: refused: {}", bought.reason);
        return;
    }
    if (!bought) {
        refuse(bought.reason);
        return;
    }
    // Only a completed purchase gets here. The profile has already changed, so the save keeps the
    // new coins and count, and the redraws that follow show them.
    playEfx(BuyProps);
    engine::Log::Infof("itemname:{}", offer->itemname);
    if (offer->itemname == "Catch Ball") engine::Log::Infof("itemCount:{}", offer->itemCount);
    data->Save();
    refresh();
    if (uiMap) uiMap->InitData();
}

void UIShopPanelController::close(engine::GameObject* popUp) {
    if (popUp) popUp->SetActive(false);
}

// Drops the offer as well as hiding the pop-up, so a later buyItem finds nothing to buy.
void UIShopPanelController::closeConfirm() {
    pending_.reset();
    SetShown(buyConfirm, false);
}

void UIShopPanelController::VisitFields(engine::FieldVisitor& v) const {
    v.Show("coins", userCoinLabel ? userCoinLabel->text : std::string());
    // With an offer of 10 Bait at 50 coins this reads "10 Bait for 50".
    v.Show("confirming", pending_ ? fmt::format("{} {} for {}", pending_->itemCount, pending_->itemname, pending_->cost) : std::string("none"));
    v.Field("maxItemCount", maxItemCount);
}

}  // namespace game
