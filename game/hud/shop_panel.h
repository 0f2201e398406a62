#pragma once
// The shop on the map screen's sliding shop panel: each offer button hands its count, price and
// item name to `itemClick`, which opens the confirmation or says why the offer cannot be had;
// `buyItem` (the confirmation's button) buys the offer the confirmation shows, checking the
// coins and the most a profile may hold once more, since either may have changed meanwhile.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "game/core/shop_offers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class UIMapController;

class UIShopPanelController : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    // The shop's coin total; the confirmation's price, count and item name.
    engine::Ref<engine::Label> userCoinLabel, needCoinLabel, itemcountLabel, itemnameLabel;
    engine::Ref<engine::GameObject> buyConfirm, nocoin;
    // The not-enough-coins pop-up says what the offer costs and what the player has.
    engine::Ref<engine::Label> nocoinLabel;
    // A refusal for any other reason (the most of an item a profile may hold), with its reason.
    engine::Ref<engine::GameObject> refusePanel;
    engine::Ref<engine::Label> refuseLabel;
    // The confirmation's picture of each item, by item name: the chosen one shows.
    std::vector<std::pair<std::string, engine::Ref<engine::GameObject>>> confirmPictures;
    // Under each offer, what the player holds of its item.
    std::vector<std::pair<std::string, engine::Ref<engine::Label>>> heldLabels;
    Clip actionButtonEFX, BuyProps, ConfrimButtonEFX, CancleButtonEfX;
    engine::Ref<UIMapController> uiMap;
    int maxItemCount = 0;  // from the data set; 0 sells nothing

    // The offer the open confirmation shows, if one is open.
    int itemCount = 0, cost = 0;
    std::string itemname;

    void Start() override;
    void OnEnable() override;

    void itemClick(const std::string& count, const std::string& cost, const std::string& itemname);
    void buyItem();
    // The close buttons of the pop-ups.
    void close(engine::GameObject* popUp);
    void closeConfirm();

    bool confirming() const { return pending_.has_value(); }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void refresh();
    void refuse(const std::string& why);
    void playEfx(const Clip& clip) const;
    std::optional<shop::ShopOffer> pending_;
};

}  // namespace game
