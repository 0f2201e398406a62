// What stacks over what in the real map scene: the shop a pop-up of the detail panel opens comes
// over that panel and answers taps there, and the notice that progress cannot be saved waits for
// a modal card and then sits clear of the top bar.
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/location/location.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/modal.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/widget.h"
#include "game/catch/catch_record.h"
#include "game/catch/ui_catch_controller.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/core/game_data_manager.h"
#include "game/core/save_notice.h"
#include "game/game.h"
#include "game/hud/ui_map_controller.h"
#include "kits/kits.h"
#include "kits/mapkit/location_manager.h"
#include "kits/mapkit/map_tiles.h"
#include "support/fault_vfs.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Rect;
using engine::Vector2;

void openMap(testing_support::GameDataFixture& data, int width, int height, bool withPosition) {
    kits::RegisterKits();
    game::RegisterGame();
    data.Restart(0);
    data.Register();
    engine::Screen::SetSize(width, height);
    engine::SceneManager::LoadScene("MapScene");
    data.scene().step(2);
    if (withPosition) engine::LocationService::Post({47.1410, 9.5209});
    data.scene().stepUntil([] { return mapkit::MapTiles::Find() && mapkit::MapTiles::Find()->complete(); }, 300);
    data.scene().step(30);
}

// Closes the first start's modals as a player reads them: the safety note, then the guide.
void closeFirstStartCards(testing_support::GameDataFixture& data, game::UIMapController* hud) {
    if (hud->Panel_Warning && hud->Panel_Warning->activeSelf()) hud->ClosePanelWarning();
    data.scene().step(6);
    for (int i = 0; i < 10 && hud->GuidePanel && hud->GuidePanel->activeSelf(); ++i) {
        hud->ClickGuide();
        data.scene().step(6);
    }
    data.scene().step(6);
}

// Where the widget of `o` was drawn last frame (window pixels, top left), and in which place of
// the drawing order; -1 when it was not drawn.
int drawnIndex(const GameObject* o, Rect* at = nullptr) {
    const auto& drawn = engine::UIDraw::drawn();
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].widget && drawn[i].widget->gameObject() == o) {
            if (at) *at = drawn[i].pixels;
            return static_cast<int>(i);
        }
    return -1;
}

// A player's tap at the middle of the widget of `o`, as it was drawn.
void tapOn(testing_support::GameDataFixture& data, const GameObject* o) {
    Rect r;
    ASSERT_GE(drawnIndex(o, &r), 0) << o->path() << " is not on the screen";
    const Vector2 at{r.x + r.width / 2, static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2)};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, at});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, at});
    data.scene().step();
    Input::Enqueue({InputEvent::Type::MouseUp, 0, at});
    data.scene().step();
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Feed with no candy on a cat's detail panel, then the pop-up's Shop: the shop shows over the
// panel, its Close answers the tap, and the panel is there again after it.
TEST(MapSceneStacking, TheShopOfTheNoCandyPopUpShowsOverTheDetailPanel) {
    testing_support::GameDataFixture data;
    openMap(data, 540, 960, true);
    auto* hud = data.scene().find<game::UIMapController>();
    ASSERT_NE(hud, nullptr);
    closeFirstStartCards(data, hud);

    auto cat = std::make_shared<game::PokemonInfo>(3, "Cat3", 0, 60, 20, "Fluffy", 3.5f, 0.3f, 100, 200, 2, 1, "", 1, "uid-3");
    game::SaveCaughtAnimal(*cat);
    data.gdm().getUser().User_close_candy = 0;
    auto* controller = hud->CatchPanel->GetComponent<game::UICatchController>();
    ASSERT_NE(controller, nullptr);
    GameObject* detail = controller->PokemonInfoPanel.get();
    ASSERT_NE(detail, nullptr);
    detail->SetActive(true);
    detail->GetComponent<game::UIPokemonInfoPanelController>()->InitPokemonInfoUI(cat);
    data.scene().step(3);

    GameObject* feed = GameObject::Find(detail->path() + "/CandyButton");
    if (!feed)
        for (auto* t : detail->GetComponentsInChildren<engine::Widget>(true))
            if (t->gameObject()->name == "CandyButton") feed = t->gameObject();
    ASSERT_NE(feed, nullptr);
    tapOn(data, feed);
    data.scene().step(3);
    ASSERT_TRUE(hud->nomoreCloseCandy->activeSelf()) << "no candy: the pop-up says so";
    GameObject* shopButton = GameObject::Find(hud->nomoreCloseCandy->path() + "/Card/BuyButton");
    ASSERT_NE(shopButton, nullptr);
    tapOn(data, shopButton);
    data.scene().stepSeconds(1);

    GameObject* shop = hud->shopPanel->gameObject();
    ASSERT_TRUE(shop->activeSelf());
    const int shopAt = drawnIndex(shop), detailAt = drawnIndex(detail);
    ASSERT_GE(detailAt, 0) << "the panel that asked stays open under the shop";
    EXPECT_GT(shopAt, detailAt) << "the shop is drawn over the detail panel";
    tapOn(data, GameObject::Find(shop->path() + "/CloseButton"));
    data.scene().stepSeconds(1);
    EXPECT_FALSE(shop->activeSelf()) << "the shop's Close took the tap";
    EXPECT_TRUE(detail->activeSelf()) << "and the detail panel is there again";
}

// A disk that refuses writes at the first start, on a tall and on a wide window: the notice waits
// while the safety note, the no-position notice and the guide have the screen, then shows for its
// seconds where it covers neither the top bar nor the Menu button.
class SaveNoticePlace : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(SaveNoticePlace, TheSaveNoticeWaitsForModalCardsAndKeepsClearOfTheBars) {
    using testing_support::FaultVfs;
    FaultVfs::Register();
    FaultVfs::Heal();
    const auto [w, h] = GetParam();
    testing_support::GameDataFixture data(1767225600, {FaultVfs::Name});
    openMap(data, w, h, false);
    auto* hud = data.scene().find<game::UIMapController>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(engine::Modal::Presented(), nullptr) << "the first start shows its cards";

    FaultVfs::FailWrites(SQLITE_FULL);
    data.gdm().addCoin(1);
    data.scene().stepSeconds(3);
    auto* notice = data.scene().find<game::SaveNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(notice->raised(), 1);
    EXPECT_LT(drawnIndex(notice->card->gameObject()), 0) << "not over a modal card and its buttons";

    // Every modal in turn, each closed as its own button does.
    for (int i = 0; i < 12 && engine::Modal::Presented(); ++i) {
        if (hud->Panel_Warning && hud->Panel_Warning->activeSelf()) hud->ClosePanelWarning();
        else if (hud->GuidePanel && hud->GuidePanel->activeSelf()) hud->ClickGuide();
        else if (GameObject* ok = GameObject::Find("MapUIRoot/Panel_NoGps/OK"); ok && ok->activeInHierarchy()) tapOn(data, ok);
        data.scene().step(6);
        EXPECT_TRUE(!engine::Modal::Presented() || drawnIndex(notice->card->gameObject()) < 0) << "step " << i;
    }
    ASSERT_EQ(engine::Modal::Presented(), nullptr);
    data.scene().step(2);
    Rect card, bar, menu;
    ASSERT_GE(drawnIndex(notice->card->gameObject(), &card), 0) << "shown once the cards are read";
    ASSERT_GE(drawnIndex(GameObject::Find("MapUIRoot/mainPanel/TopAnchor/TopBar"), &bar), 0);
    ASSERT_GE(drawnIndex(GameObject::Find("MapUIRoot/mainPanel/MenuDock/mainButton"), &menu), 0);
    EXPECT_FALSE(overlap(card, bar)) << "the counters stay readable: card " << card.y << "+" << card.height << " bar " << bar.y << "+" << bar.height;
    EXPECT_FALSE(overlap(card, menu));
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.x + card.width, static_cast<float>(w));
    data.scene().stepSeconds(game::SaveNotice::kShowSeconds + 1);
    EXPECT_FALSE(notice->card->gameObject()->activeSelf()) << "gone after its seconds";
    FaultVfs::Heal();
}

INSTANTIATE_TEST_SUITE_P(Windows, SaveNoticePlace, ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}));

}  // namespace
