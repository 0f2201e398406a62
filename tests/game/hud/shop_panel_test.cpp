// The shop in the real map display: each offer of the shipped data set raises exactly its own
// profile field by its count and takes exactly its price; too few coins open the not-enough-coins
// pop-up and change nothing; the coins and the most an item may reach are checked once more when
// the confirmation's button buys, so an open confirmation never buys what cannot be had. And the
// menu folds behind every panel it opens.
#include "engine/audio/audio_source.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_screen.h"
#include "game/ambience/sound_manager.h"
#include "game/content/content.h"
#include "game/core/shop_offers.h"
#include "game/hud/shop_panel.h"
#include "game/hud/ui_map_controller.h"
#include "game/scenes/map_scene_hud.h"
#include "game/scenes/in_door_scene.h"
#include "support/game_data_fixture.h"
#include "support/map_hud_scene.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace game;
using namespace engine;
using testing_support::GameDataFixture;

namespace {
constexpr const char* kScene = "ShopHudTest";

UIMapController& loadHud(GameDataFixture& data) {
    testing_support::RegisterMapHudScene(kScene);
    data.Register();
    data.gdm().setIsGuideShow(true);
    SceneManager::LoadScene(kScene);
    data.scene().step();
    auto* hud = data.scene().find<UIMapController>();
    if (!hud) throw std::runtime_error("no map display");
    hud->ClosePanelWarning();
    data.scene().step(2);
    return *hud;
}

// A player's tap on the middle of `o` as it was drawn last frame.
void tap(GameDataFixture& data, const GameObject* o) {
    ASSERT_NE(o, nullptr);
    data.scene().step();
    const Rect* at = nullptr;
    for (const auto& d : UIDraw::drawn())
        if (d.widget && d.widget->gameObject() == o) at = &d.pixels;
    ASSERT_NE(at, nullptr) << o->path() << " is not on the screen";
    const Vector2 p{at->x + at->width / 2, static_cast<float>(Screen::height()) - (at->y + at->height / 2)};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, p});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, p});
    data.scene().step();
    Input::Enqueue({InputEvent::Type::MouseUp, 0, p});
    data.scene().step();
}
const GameObject* child(const Ref<GameObject>& o, const std::string& path) { return GameObject::Find(o->path() + "/" + path); }

struct Shop {
    GameDataFixture& data;
    UIMapController& hud;
    UIShopPanelController& shop;
    GameObject* panel() const { return hud.shopPanel->gameObject(); }
    void open() {
        hud.ShopButtonClick();
        data.scene().stepSeconds(0.5);
    }
    const GameObject* offer(size_t i) const { return GameObject::Find(panel()->path() + "/" + shop::LoadOffers().at(i).key); }
    void choose(size_t i) { tap(data, offer(i)); }
    void confirm() { tap(data, child(shop.buyConfirm, "Card/BuyButton")); }
};

UIShopPanelController& shopOf(UIMapController& hud) { return *hud.shopPanel->gameObject()->GetComponent<UIShopPanelController>(); }

std::map<std::string, int> intFields(const GDEUserData& u) {
    std::map<std::string, int> out;
    u.forEachField([&](const char* key, const auto& f) {
        if constexpr (std::is_same_v<std::decay_t<decltype(f)>, kits::Field<int32_t>>) out[key] = f.get();
    });
    return out;
}
}  // namespace

// The item names and the profile field each raises, as the shop's table names them.
TEST(ShopPanel, EachOfferRaisesExactlyItsFieldByItsCountForItsPrice) {
    const std::map<std::string, std::string> fieldOf = {{"Catch Ball", "User_pokemonball"}, {"Close Candy", "User_close_candy"},
                                                        {"Lure", "LureCount"},              {"Bait", "BaitCount"},
                                                        {"Magic Boots", "BootsCount"}};
    GameDataFixture data;
    data.gdm().getUser().User_coin = 5000;
    UIMapController& hud = loadHud(data);
    Shop s{data, hud, shopOf(hud)};
    const std::vector<shop::ShopOffer> offers = shop::LoadOffers();
    ASSERT_GE(offers.size(), 5u);
    std::set<std::string> sold;
    s.open();
    for (size_t i = 0; i < offers.size(); ++i) {
        const shop::ShopOffer& o = offers[i];
        SCOPED_TRACE(o.itemname);
        sold.insert(o.itemname);
        ASSERT_TRUE(fieldOf.contains(o.itemname));
        // The button shows the offer.
        EXPECT_EQ(GameObject::Find(s.offer(i)->path() + "/Count")->GetComponent<Label>()->text, "\u00d7" + std::to_string(o.itemCount));
        EXPECT_EQ(GameObject::Find(s.offer(i)->path() + "/Price")->GetComponent<Label>()->text, std::to_string(o.cost));
        EXPECT_EQ(GameObject::Find(s.offer(i)->path() + "/Name")->GetComponent<Label>()->text, o.itemname);
        EXPECT_NE(GameObject::Find(s.offer(i)->path() + "/Picture"), nullptr);

        const auto before = intFields(data.gdm().getUser());
        s.choose(i);
        ASSERT_TRUE(s.shop.buyConfirm->activeSelf());
        EXPECT_EQ(s.shop.itemnameLabel->text, o.itemname);
        EXPECT_EQ(s.shop.itemcountLabel->text, std::to_string(o.itemCount));
        EXPECT_EQ(s.shop.needCoinLabel->text, std::to_string(o.cost));
        EXPECT_TRUE(GameObject::Find(s.shop.buyConfirm->path() + "/Card/Picture " + o.itemname)->activeSelf());
        s.confirm();
        EXPECT_FALSE(s.shop.buyConfirm->activeSelf());
        auto after = intFields(data.gdm().getUser());
        auto expected = before;
        expected["User_coin"] -= o.cost;
        expected[fieldOf.at(o.itemname)] += o.itemCount;
        EXPECT_EQ(after, expected);
        EXPECT_EQ(s.shop.userCoinLabel->text, std::to_string(after["User_coin"]));
        // The display's counters follow at once, the item panel hidden or not.
        EXPECT_EQ(hud.CoinNumberLabel->text, std::to_string(after["User_coin"]));
        EXPECT_EQ(hud.MagicBootsNumberLabel->text, std::to_string(after["BootsCount"]));
        EXPECT_EQ(hud.LureNumberLabel->text, std::to_string(after["LureCount"]));
        EXPECT_EQ(GameObject::Find(s.offer(i)->path() + "/Held")->GetComponent<Label>()->text,
                  "You have " + std::to_string(after[fieldOf.at(o.itemname)]));
    }
    EXPECT_EQ(sold.size(), 5u) << "every item is on sale";

    // Saved: a new run reads the same profile.
    const auto bought = intFields(data.gdm().getUser());
    data.Restart(60);
    auto reread = intFields(data.gdm().getUser());
    EXPECT_EQ(reread, bought);
}

TEST(ShopPanel, TooFewCoinsOpenThePopUpAndChangeNothingTheExactPriceLeavesZero) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data);
    Shop s{data, hud, shopOf(hud)};
    const std::vector<shop::ShopOffer> offers = shop::LoadOffers();
    size_t hundred = offers.size();
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].cost == 100) hundred = i;
    ASSERT_LT(hundred, offers.size()) << "an offer of 100 coins, the starting coins";
    s.open();

    data.gdm().getUser().User_coin = 99;
    const auto before = intFields(data.gdm().getUser());
    s.choose(hundred);
    EXPECT_TRUE(s.shop.nocoin->activeSelf());
    EXPECT_FALSE(s.shop.buyConfirm->activeSelf());
    EXPECT_EQ(s.shop.nocoinLabel->text, "This costs 100 coins and you have 99.");
    EXPECT_EQ(intFields(data.gdm().getUser()), before);
    tap(data, child(s.shop.nocoin, "Card/OkButton"));
    EXPECT_FALSE(s.shop.nocoin->activeSelf());

    data.gdm().getUser().User_coin = 100;
    s.choose(hundred);
    ASSERT_TRUE(s.shop.buyConfirm->activeSelf());
    s.confirm();
    EXPECT_EQ(data.gdm().getUser().User_coin, 0);
    EXPECT_EQ(hud.CoinNumberLabel->text, "0");
    // With none left every offer is refused.
    s.choose(0);
    EXPECT_TRUE(s.shop.nocoin->activeSelf());
    EXPECT_EQ(data.gdm().getUser().User_coin, 0);
}

// The purchase buys what the open confirmation shows and checks again: coins spent meanwhile, a
// later choice that was refused, or an item that reached its maximum meanwhile buy nothing.
TEST(ShopPanel, TheConfirmationChecksAgainWhenItBuys) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data);
    Shop s{data, hud, shopOf(hud)};
    const std::vector<shop::ShopOffer> offers = shop::LoadOffers();
    auto index = [&](const std::string& item) {
        for (size_t i = 0; i < offers.size(); ++i)
            if (offers[i].itemname == item) return i;
        return offers.size();
    };
    const size_t boots = index("Magic Boots"), balls = index("Catch Ball");
    ASSERT_LT(boots, offers.size());
    GDEUserData& u = data.gdm().getUser();
    s.open();

    // Coins spent elsewhere while the confirmation is open.
    u.User_coin = offers[boots].cost;
    s.choose(boots);
    ASSERT_TRUE(s.shop.buyConfirm->activeSelf());
    u.User_coin = offers[boots].cost - 1;
    auto before = intFields(u);
    s.confirm();
    EXPECT_EQ(intFields(u), before) << "coins never go below 0";
    EXPECT_TRUE(s.shop.nocoin->activeSelf());
    s.shop.close(s.shop.nocoin.get());

    // An affordable offer confirmed, then a dear one chosen and refused: the confirmation's button
    // (reached by a script) buys neither.
    u.User_coin = offers[balls].cost;
    s.choose(balls);
    ASSERT_TRUE(s.shop.buyConfirm->activeSelf());
    s.shop.itemClick(std::to_string(offers[boots].itemCount), std::to_string(offers[boots].cost), "Magic Boots");
    EXPECT_TRUE(s.shop.nocoin->activeSelf());
    EXPECT_FALSE(s.shop.buyConfirm->activeSelf());
    before = intFields(u);
    s.shop.buyItem();
    EXPECT_EQ(intFields(u), before);
    s.shop.close(s.shop.nocoin.get());

    // The most a profile may hold: refused with the reason when chosen, and again when bought.
    const int most = s.shop.maxItemCount;
    ASSERT_EQ(most, 999);
    u.User_coin = 5000;
    u.BootsCount = most;
    s.choose(boots);
    EXPECT_FALSE(s.shop.buyConfirm->activeSelf());
    ASSERT_TRUE(s.shop.refusePanel->activeSelf());
    EXPECT_EQ(s.shop.refuseLabel->text, "You can hold at most 999 of Magic Boots. You have 999, and this offer adds 1.");
    tap(data, child(s.shop.refusePanel, "Card/OkButton"));
    EXPECT_FALSE(s.shop.refusePanel->activeSelf());
    u.BootsCount = most - 1;
    s.choose(boots);
    ASSERT_TRUE(s.shop.buyConfirm->activeSelf());
    u.BootsCount = most;
    before = intFields(u);
    s.confirm();
    EXPECT_EQ(intFields(u), before);
    EXPECT_TRUE(s.shop.refusePanel->activeSelf());
    s.shop.close(s.shop.refusePanel.get());

    // Texts an offer button would never pass (a script may): refused, nothing changed.
    for (auto [count, cost, item] : {std::tuple{"-5", "40", "Catch Ball"}, std::tuple{"10", "0", "Catch Ball"},
                                     std::tuple{"10", "40", "Catch ball"}, std::tuple{"99999999999", "40", "Bait"}}) {
        SCOPED_TRACE(std::string(count) + " " + cost + " " + item);
        before = intFields(u);
        s.shop.itemClick(count, cost, item);
        EXPECT_FALSE(s.shop.buyConfirm->activeSelf());
        EXPECT_TRUE(s.shop.refusePanel->activeSelf());
        s.shop.buyItem();
        EXPECT_EQ(intFields(u), before);
        s.shop.close(s.shop.refusePanel.get());
    }
}

// Cats, Shop and Items each fold the menu: once the panel is closed the Menu button is back.
TEST(ShopPanel, TheMenuIsFoldedAfterEveryPanelItOpensCloses) {
    GameDataFixture data;
    UIMapController& hud = loadHud(data);
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c : {Case{"pokemon", "CollectionPanel"}, Case{"Shop", "shopPanel"}, Case{"Items", "itemPanel"}}) {
        SCOPED_TRACE(c.button);
        tap(data, hud.mainButton.get());
        data.scene().stepSeconds(0.6);
        ASSERT_TRUE(hud.menuExpanded());
        GameObject* b = GameObject::Find(hud.mainButtonPanel->path() + "/" + c.button);
        tap(data, b);
        data.scene().stepSeconds(0.6);
        GameObject* panel = GameObject::Find(hud.gameObject()->path() + "/" + c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FALSE(hud.menuExpanded()) << "folded behind the panel";
        tap(data, GameObject::Find(panel->path() + "/CloseButton"));
        data.scene().stepSeconds(0.6);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(hud.menuExpanded());
        EXPECT_TRUE(hud.mainButton->activeSelf());
    }
}
