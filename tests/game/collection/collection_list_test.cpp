// The collection list in the real map scene: one entry per caught cat in template order, each
// with its own picture; the feed rule of an entry; a power-up in the detail panel refreshing
// every entry; a release taking its entry away and a new capture adding one; the list scrolling
// when it holds more cats than fit.
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/location/location.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_screen.h"
#include "game/catch/catch_record.h"
#include "game/collection/cat_pictures.h"
#include "game/collection/collection_list.h"
#include "game/collection/ui_pokemon_info_icon_controller.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/core/game_data_manager.h"
#include "game/game.h"
#include "game/hud/ui_map_controller.h"
#include "kits/kits.h"
#include "kits/mapkit/map_tiles.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {
using engine::GameObject;
using engine::Input;
using engine::InputEvent;
using engine::Rect;
using engine::Vector2;
using game::UIPokemonInfoIconController;

std::string storedText(const kits::Text& t) { return t ? *t : std::string(); }

struct MapWithCollection {
    testing_support::GameDataFixture data;
    game::UIMapController* hud = nullptr;
    game::CollectionList* list = nullptr;
    game::UIPokemonInfoPanelController* panel = nullptr;

    explicit MapWithCollection(int width = 540, int height = 960) {
        kits::RegisterKits();
        game::RegisterGame();
        data.Restart(0);
        data.Register();
        data.gdm().setIsGuideShow(true);
        engine::Screen::SetSize(width, height);
        engine::SceneManager::LoadScene("MapScene");
        data.scene().step(2);
        engine::LocationService::Post({47.1410, 9.5209});
        data.scene().stepUntil([] { return mapkit::MapTiles::Find() && mapkit::MapTiles::Find()->complete(); }, 300);
        data.scene().step(10);
        hud = data.scene().find<game::UIMapController>();
        if (!hud) throw std::runtime_error("no map display");
        if (hud->Panel_Warning && hud->Panel_Warning->activeSelf()) hud->ClosePanelWarning();
        list = hud->myPokemonGrid->GetComponentInParent<game::CollectionList>();
        if (!list) throw std::runtime_error("no collection list");
        panel = list->detailPanel.get();
        if (!panel) throw std::runtime_error("no detail panel");
        data.scene().step(2);
    }
    game::GDEUserData& user() { return data.gdm().getUser(); }
    // A caught cat of template `id`, written as a capture writes it.
    std::shared_ptr<game::PokemonInfo> catchCat(int id, int hp, int close, int level = 3) {
        auto cost = data.gdm().getPokemonPowerUpData(level);
        auto a = std::make_shared<game::PokemonInfo>(id, "Cat" + std::to_string(id), 0, hp, close, "Fluffy", 3.5f, 0.3f,
                                                     game::PokemonInfo::CountCP(level, hp), cost.catalyst_required.get(),
                                                     cost.beans_required.get(), 1, "", level, "uid-" + std::to_string(id));
        game::SaveCaughtAnimal(*a);
        return a;
    }
    game::GDEpokemonDataData record(int id) { return game::GDEpokemonDataData(game::GameDataManager::getItemKey(id)); }
    // The menu's "Cats" button, as the menu binds it.
    void openCollection() {
        hud->mainButtonClick();
        data.scene().stepSeconds(0.5);
        hud->pokemon->GetComponent<engine::Button>()->onClick.Raise();
        data.scene().stepSeconds(0.5);
    }
    std::vector<UIPokemonInfoIconController*> entries() const { return list->entries(); }
    UIPokemonInfoIconController* entryOf(int id) const {
        for (auto* e : entries())
            if (e->pokemondata && e->pokemondata->id.get() == id) return e;
        return nullptr;
    }
    std::vector<int> entryIds() const {
        std::vector<int> ids;
        for (auto* e : entries()) ids.push_back(e->pokemondata ? e->pokemondata->id.get() : -1);
        return ids;
    }
    bool emptyNoteShown() const { return list->emptyNote->activeInHierarchy(); }
};

// Caught out of order, listed by template; the note about an empty list only while it is empty.
// A release in the detail panel takes the entry away, the next capture adds its entry in place.
TEST(CollectionList, EntriesInTemplateOrderFollowReleasesAndCaptures) {
    MapWithCollection m;
    m.openCollection();
    EXPECT_TRUE(m.entries().empty());
    EXPECT_TRUE(m.emptyNoteShown());
    EXPECT_EQ(m.list->emptyNote->GetComponent<engine::Label>()->text, "Cats you catch live here.");
    m.hud->ClosePanel(m.list->transform(), m.list->transform()->position() - engine::Vector3{0, 1000, 0});
    m.data.scene().stepSeconds(0.5);

    for (int id : {17, 2, 9}) m.catchCat(id, 40, 40);
    m.openCollection();
    EXPECT_EQ(m.entryIds(), (std::vector<int>{2, 9, 17}));
    EXPECT_FALSE(m.emptyNoteShown());
    EXPECT_EQ(m.entryOf(9)->gameObject()->name, "PokemonIcon9");
    EXPECT_EQ(m.entryOf(9)->pokemonLabel->text, storedText(m.record(9).name.get()));
    EXPECT_EQ(m.entryOf(9)->CP->text, std::to_string(m.record(9).CP.get()));

    // Released from its entry's detail panel.
    m.entryOf(9)->pokemonItemClick();
    m.data.scene().step(20);
    ASSERT_TRUE(m.panel->gameObject()->activeSelf()) << "the tap shows the panel";
    EXPECT_EQ(m.panel->mPokemonInfo->UniqueID(), "uid-9");
    m.panel->RemovePokemon();
    m.panel->yesConfirmFreed();
    m.data.scene().step(2);
    EXPECT_EQ(m.entryIds(), (std::vector<int>{2, 17}));
    EXPECT_TRUE(storedText(m.record(9).CatchTime.get()).empty());

    // The panel comes back for the next tap after its close.
    m.entryOf(17)->pokemonItemClick();
    m.data.scene().step(20);
    EXPECT_TRUE(m.panel->gameObject()->activeSelf());
    EXPECT_EQ(m.panel->mPokemonInfo->UniqueID(), "uid-17");
    EXPECT_NEAR(m.panel->transform()->position().y, 0, 1e-3) << "slid in";
    m.panel->closePanel();
    m.data.scene().step(2);

    m.catchCat(5, 30, 30);
    m.hud->pokemon->GetComponent<engine::Button>()->onClick.Raise();
    m.data.scene().step(2);
    m.list->Refresh();
    EXPECT_EQ(m.entryIds(), (std::vector<int>{2, 5, 17}));

    for (int id : {2, 5, 17}) {
        m.entryOf(id)->pokemonItemClick();
        m.data.scene().step(20);
        m.panel->RemovePokemon();
        m.panel->yesConfirmFreed();
        m.data.scene().step(2);
    }
    EXPECT_TRUE(m.entries().empty());
    EXPECT_TRUE(m.emptyNoteShown()) << "the last release brings the note back";
}

struct ListFeedCase {
    int close, hp, candy;
    int closeAfter, candyAfter;
    const char* popUp;  // the display's refusal shown, or null
};

// Two candies are the least that allows a feed; energy rises by 20 up to the maximum; a full cat
// spends nothing. The map display's candy count follows each feed through the shared event.
TEST(CollectionList, FeedTable) {
    const ListFeedCase cases[] = {
        {95, 100, 5, 100, 4, nullptr},
        {50, 100, 2, 70, 1, nullptr},
        {50, 100, 1, 50, 1, "nomoreCloseCandy"},
        {100, 100, 5, 100, 5, "HpIsFull"},
        {0, 13, 3, 13, 2, nullptr},
    };
    MapWithCollection m;
    for (const ListFeedCase& c : cases) {
        SCOPED_TRACE("close " + std::to_string(c.close) + " of " + std::to_string(c.hp) + ", candy " + std::to_string(c.candy));
        m.catchCat(4, c.hp, c.close);
        m.user().User_close_candy = c.candy;
        m.openCollection();
        UIPokemonInfoIconController* e = m.entryOf(4);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->hpprogressbar->value(), static_cast<float>(c.close) / static_cast<float>(c.hp));
        EXPECT_EQ(m.hud->collectionCandyLabel->text, "Candy: " + std::to_string(c.candy));
        e->UseCloseCandy();
        m.data.scene().step(2);
        EXPECT_EQ(m.record(4).close.get(), c.closeAfter);
        EXPECT_EQ(m.user().User_close_candy.get(), c.candyAfter);
        EXPECT_FLOAT_EQ(e->hpprogressbar->value(), static_cast<float>(c.closeAfter) / static_cast<float>(c.hp));
        EXPECT_EQ(m.hud->collectionCandyLabel->text, "Candy: " + std::to_string(c.candyAfter));
        EXPECT_EQ(m.hud->nomoreCloseCandy->activeSelf(), c.popUp && std::string(c.popUp) == "nomoreCloseCandy");
        EXPECT_EQ(m.hud->HpIsFull->activeSelf(), c.popUp && std::string(c.popUp) == "HpIsFull");
        m.hud->closeNoMoreCloseCandy();
        m.hud->closeItsFull();
        m.hud->ClosePanel(m.list->transform(), {0, -1000, 0});
        m.data.scene().stepSeconds(0.5);
        m.panel->InitPokemonInfoUI(m.record(4));
        m.panel->yesConfirmFreed();  // the next case catches the template afresh
        m.data.scene().step(2);
    }
    // What was spent is stored at once: a run killed right after keeps it.
    m.catchCat(6, 100, 50);
    m.user().User_close_candy = 9;
    m.openCollection();
    m.entryOf(6)->UseCloseCandy();
    m.data.Kill(1);
    (void)m.data.gdm();  // opens the store of the new run
    EXPECT_EQ(m.record(6).close.get(), 70);
    EXPECT_EQ(m.data.gdm().getUser().User_close_candy.get(), 8);
}

// A power-up confirmed in the detail panel refreshes every entry from its record: the one
// powered up shows its new combat power, and the others re-read theirs.
TEST(CollectionList, APowerUpRefreshesEveryEntry) {
    MapWithCollection m;
    for (int id : {1, 8, 20}) m.catchCat(id, 40, 40);
    m.user().User_catalyst = 5000;
    m.user().User_close_candy = 50;
    m.openCollection();
    ASSERT_EQ(m.entries().size(), 3u);
    {
        auto other = m.record(20);
        other.CP = 999;  // changed behind the entries' backs
        other.close = 10;
    }
    const std::string before = m.entryOf(8)->CP->text;
    m.entryOf(8)->pokemonItemClick();
    m.data.scene().step(20);
    m.panel->PowerUp();
    m.panel->confirmPowerUp();
    m.data.scene().step();
    EXPECT_NE(m.entryOf(8)->CP->text, before);
    EXPECT_EQ(m.entryOf(8)->CP->text, std::to_string(m.record(8).CP.get()));
    EXPECT_EQ(m.entryOf(20)->CP->text, "999");
    EXPECT_FLOAT_EQ(m.entryOf(20)->hpprogressbar->value(), 10.f / 40.f);
    EXPECT_EQ(m.entryOf(1)->CP->text, std::to_string(m.record(1).CP.get()));
}

// Each template shows its own picture; the picture list has one more, neutral, picture that no
// id shows; an entry whose id is the last picture's keeps the picture it had.
TEST(CollectionList, EachTemplateItsOwnPictureAndTheLastIdKeepsItsPicture) {
    MapWithCollection m;
    for (int id = 0; id < 21; ++id) m.catchCat(id, 30, 30);
    m.openCollection();
    const auto& pictures = game::CatPictures::Pictures();
    ASSERT_EQ(pictures.size(), 22u);
    ASSERT_EQ(m.entries().size(), 21u);
    std::set<const engine::Texture*> shown;
    for (int id = 0; id < 21; ++id) {
        EXPECT_EQ(m.entryOf(id)->icon->texture, pictures[static_cast<size_t>(id)]) << id;
        shown.insert(m.entryOf(id)->icon->texture.get());
    }
    EXPECT_EQ(shown.size(), 21u);
    EXPECT_EQ(shown.count(pictures.back().get()), 0u);
    // The pictures are drawn one cat a frame from the cats' own models.
    EXPECT_TRUE(m.data.scene().stepUntil([] { return game::CatPictures::Ready(); }, 60));
    EXPECT_EQ(game::CatPictures::drawnCount(), 21);

    // A list of four pictures: ids 0..2 take theirs, id 3 keeps what it had.
    auto* o = GameObject::Create("Entry");
    auto* e = o->AddComponent<UIPokemonInfoIconController>();
    e->icon = engine::UI::Create<engine::TextureWidget>("icon", o->transform(), {10, 10}, {0, 0});
    e->icons.assign(pictures.begin(), pictures.begin() + 4);
    e->init(m.record(2));
    EXPECT_EQ(e->icon->texture, pictures[2]);
    e->init(m.record(3));
    EXPECT_EQ(e->icon->texture, pictures[2]) << "the last picture is never used for an id";
    e->init(m.record(0));
    EXPECT_EQ(e->icon->texture, pictures[0]);
}

// A tap on an entry with no record, or with no detail panel to be found, only writes its lines.
TEST(CollectionList, AnUnboundTapOnlyLogs) {
    MapWithCollection m;
    m.panel->gameObject()->SetActive(false);
    auto* o = GameObject::Create("Entry");
    auto* e = o->AddComponent<UIPokemonInfoIconController>();
    engine::Log::Clear();
    e->pokemonItemClick();
    EXPECT_TRUE(engine::Log::Contains("pokemondata == null"));
    EXPECT_TRUE(engine::Log::Contains("pokemonInfopanel == null")) << "a closed panel is not active: not found";
    EXPECT_FALSE(m.panel->gameObject()->activeSelf());
    m.panel->gameObject()->SetActive(true);
    engine::Log::Clear();
    e->pokemonItemClick();
    EXPECT_TRUE(engine::Log::Contains("_pokemonInfopanel:PokemonInfoPanel"));
    EXPECT_FALSE(engine::Log::Contains("pokemonInfopanel == null"));
}

// Drawn pixel rectangle of the widget of `o` last frame, or none.
bool drawnAt(const GameObject* o, Rect& at) {
    for (const auto& d : engine::UIDraw::drawn())
        if (d.widget && d.widget->gameObject() == o) {
            at = d.pixels;
            return true;
        }
    return false;
}

// Twenty-one cats take seven rows: the list scrolls under a drag on both window shapes, and the
// last cat comes into view.
class CollectionScroll : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(CollectionScroll, AFullListScrollsToItsLastCat) {
    const auto [w, h] = GetParam();
    MapWithCollection m(w, h);
    for (int id = 0; id < 21; ++id) m.catchCat(id, 30, 30);
    m.openCollection();
    m.data.scene().step(2);
    GameObject* last = m.entryOf(20)->gameObject();
    Rect view{}, at{};
    ASSERT_TRUE(drawnAt(m.hud->myPokemonScrollView->gameObject(), view));
    const bool lastInView = drawnAt(last, at) && at.y + at.height <= view.y + view.height + 1;
    EXPECT_FALSE(lastInView) << "the last row starts out of view";
    // Drag up from the middle of the view, in steps as a finger moves.
    const float x = view.x + view.width / 2, screenH = static_cast<float>(engine::Screen::height());
    Vector2 p{x, screenH - (view.y + view.height * 0.8f)};
    Input::Enqueue({InputEvent::Type::MouseMove, 0, p});
    Input::Enqueue({InputEvent::Type::MouseDown, 0, p});
    m.data.scene().step();
    for (int i = 0; i < 30; ++i) {
        p.y += view.height * 0.6f / 30 * 3;
        Input::Enqueue({InputEvent::Type::MouseMove, 0, p});
        m.data.scene().step();
    }
    Input::Enqueue({InputEvent::Type::MouseUp, 0, p});
    m.data.scene().stepSeconds(1.5);
    EXPECT_GT(m.hud->myPokemonScrollView->scrollPosition().y, m.hud->myPokemonScrollView->rectTransform()->size().y * 0.5f + 100);
    ASSERT_TRUE(drawnAt(last, at)) << "the last cat is drawn";
    EXPECT_GE(at.y, view.y - 1);
    EXPECT_LE(at.y + at.height, view.y + view.height + 1) << "and inside the view";
    EXPECT_FALSE(m.panel->gameObject()->activeSelf()) << "a drag opens no entry";
}

INSTANTIATE_TEST_SUITE_P(Windows, CollectionScroll, ::testing::Values(std::pair{540, 960}, std::pair{1280, 720}));

}  // namespace
