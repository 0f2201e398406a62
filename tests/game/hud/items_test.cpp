// The items on the map scene: the item panel's counts, the use-candy panel's feed, the magic
// boots' countdown and steering, the lure's extra cat, and the shop when an item has run out.
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/scene/scene_manager.h"
#include "game/core/game_data_manager.h"
#include "game/game.h"
#include "game/hud/items_panel.h"
#include "game/hud/items_use_candy.h"
#include "game/hud/ui_map_controller.h"
#include "game/map/device_location_source.h"
#include "game/map/player_controller.h"
#include "game/map/simple_animal.h"
#include "game/map/touch_range.h"
#include "kits/kits.h"
#include "kits/mapkit/map_tiles.h"
#include "kits/touch/on_screen_stick.h"
#include "kits/touch/touch_input.h"
#include "support/game_data_fixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

namespace {
using namespace game;
using engine::Vector3;

constexpr double kLat = 47.1410, kLon = 9.5209;

// Builds the whole map scene for one test and is created as a local, so nothing carries over
// between tests. The constructor leaves the avatar at kLat, kLon with the warning and guide panels
// out of the way.
struct MapScene {
    testing_support::GameDataFixture data;
    MapScene() {
        kits::RegisterKits();
        RegisterGame();
        // The data is set up before the scene loads, and the scene runs two frames before the
        // first fix is posted.
        data.Restart(0);
        data.Register();
        engine::SceneManager::LoadScene("MapScene");
        data.scene().step(2);
        fix(kLat, kLon);
        hud().ClosePanelWarning();
        if (hud().GuidePanel) hud().GuidePanel->SetActive(false);
    }
    void fix(double lat, double lon) {
        engine::LocationService::Post({lat, lon});
        // Posting a fix does not move the avatar by itself. The 40 frames give it time to walk
        // there, so callers can read its position straight away.
        data.scene().step(40);
    }
    UIMapController& hud() { return *data.scene().find<UIMapController>(); }
    GameDataManager& gdm() { return data.gdm(); }
    GDEUserData& user() { return gdm().getUser(); }
    DeviceLocationSource& source() { return *data.scene().find<DeviceLocationSource>(); }
    Vector3 avatar() { return engine::GameObject::FindWithTag("Player")->transform()->position(); }
    // Where the location source says the player is. The avatar walks after this point and lags
    // behind it, which is why tests run about 0.6 s before comparing the two.
    Vector3 location() { return source().ToScene(source().currentLocation()); }
    // An unset panel counts as hidden. The object's own flag is read, so a hidden parent makes no
    // difference.
    bool shown(const engine::Ref<engine::Transform>& panel) { return panel && panel->gameObject()->activeSelf(); }
    // Cats standing right under the street map: the avatar's spawner's (with their record) and the lure's.
    std::vector<engine::GameObject*> lureCats() {
        // Callers rely on the order of the children: a newly added cat is the last one, so back()
        // finds it. The pointers are not owned and hold until the cats are destroyed.
        std::vector<engine::GameObject*> out;
        for (auto& child : mapkit::MapTiles::Find()->gameObject()->children())
            if (child->GetComponent<TouchRange>() && !child->GetComponent<SimpleAnimal>() && !child->destroyPending())
                out.push_back(child.get());
        return out;
    }
    // The events are queued and take effect as frames run. The two frames at the end let the
    // release be handled, so the key is no longer held when this returns.
    void hold(engine::KeyCode key, double seconds) {
        engine::Input::Enqueue({engine::InputEvent::Type::KeyDown, 0, {0, 0}, key});
        data.scene().stepSeconds(seconds);
        engine::Input::Enqueue({engine::InputEvent::Type::KeyUp, 0, {0, 0}, key});
        data.scene().step(2);
    }
};

TEST(Items, BootsLabelReadsZeroMinutesColonTwoDigitSecondsAfterTheTick) {
    MapScene m;
    UIMapController& hud = m.hud();
    struct Case {
        int before;
        const char* label;
    };
    // The tick lowers the counter first and then writes the label: 61 becomes 60 and reads 01:00,
    // 70 becomes 69 and reads 01:09. The cases 9 and 11 check the padding on both sides of ten
    // seconds.
    for (const Case c : {Case{61, "01:00"}, Case{70, "01:09"}, Case{9, "00:08"}, Case{180, "02:59"}, Case{11, "00:10"}}) {
        hud.MagicBootsTime = c.before;
        hud.SetMagicTime();
        EXPECT_EQ(hud.MagicBootsTimeLabel->text, c.label) << c.before;
        EXPECT_EQ(hud.MagicBootsTime, c.before - 1);
    }
}

TEST(Items, BootsSteerWithKeysIgnoreFixesAndEndWalkingBackToTheDevicePosition) {
    MapScene m;
    UIMapController& hud = m.hud();
    m.user().BootsCount = 1;
    const Vector3 start = m.avatar();

    hud.UseMagicBoots();
    m.data.scene().step();  // the timer's first call falls in the same frame's timed calls
    EXPECT_TRUE(m.gdm().IsUseMagicBoots);
    EXPECT_EQ(m.user().BootsCount.get(), 0);
    EXPECT_EQ(hud.MagicBootsNumberLabel->text, "0");
    // The counter starts at 180, and the tick in this first frame has already taken it to 179.
    EXPECT_EQ(hud.MagicBootsTimeLabel->text, "02:59") << "the first tick comes at once";
    EXPECT_TRUE(hud.MagicBootsTimeLabel->gameObject()->activeSelf());
    EXPECT_FALSE(hud.MagicBootsNameLabel->gameObject()->activeSelf());
    EXPECT_TRUE(kits::touch::TouchInput::touchControlsEnabled());
    ASSERT_TRUE(hud.playercontrol && hud.playercontrol->ClonePlayer);
    // Held as a Ref, so that it turns empty when the object is destroyed; the check near the end
    // of the test depends on that.
    const engine::Ref<engine::GameObject> figure = hud.playercontrol->ClonePlayer;
    EXPECT_LT(glm::distance(figure->transform()->position(), start), 1e-3f) << "the figure stays where the boots went on";

    // A second use while they run changes nothing, and opens no shop.
    m.data.scene().stepSeconds(2);
    hud.UseMagicBoots();
    EXPECT_EQ(m.user().BootsCount.get(), 0);
    // 179 less the two ticks of the last two seconds. Had the second use restarted the countdown,
    // it would stand near 180 again.
    EXPECT_EQ(hud.MagicBootsTime, 177);
    EXPECT_EQ(hud.playercontrol->ClonePlayer.get(), figure.get());
    EXPECT_FALSE(m.shown(hud.shopPanel));

    // Up (W) steers north one unit a frame; the avatar follows, the figure stays.
    const Vector3 before = m.location();
    m.hold(engine::KeyCode::W, 0.5);
    const Vector3 steered = m.location();
    // At one unit a frame, this asks for more than 20 frames of steering in the half second.
    EXPECT_GT(steered.z - before.z, 20.f);
    EXPECT_NEAR(steered.x, before.x, 1e-2f);
    // Time for the avatar to catch up with the steered location.
    m.data.scene().stepSeconds(0.6);
    EXPECT_LT(glm::distance(m.avatar(), steered), 0.5f);
    EXPECT_LT(glm::distance(figure->transform()->position(), start), 1e-3f);

    // A device fix while they run moves nothing.
    m.fix(kLat + 0.0003, kLon + 0.0002);
    EXPECT_LT(glm::distance(m.location(), steered), 1e-2f);
    // The ignored fix still counts as where the device is, so its scene position is kept for the
    // moment the boots end.
    const Vector3 device = m.source().ToScene({kLat + 0.0003, kLon + 0.0002});

    // 180 ticks after the use: 00:00, the mode ends and the avatar walks to where the device is.
    m.data.scene().stepSeconds(175);
    EXPECT_TRUE(m.gdm().IsUseMagicBoots);
    m.data.scene().stepSeconds(2);
    EXPECT_FALSE(m.gdm().IsUseMagicBoots);
    EXPECT_EQ(hud.MagicBootsTimeLabel->text, "00:00");
    EXPECT_FALSE(hud.MagicBootsTimeLabel->gameObject()->activeSelf());
    EXPECT_TRUE(hud.MagicBootsNameLabel->gameObject()->activeSelf());
    EXPECT_FALSE(kits::touch::TouchInput::touchControlsEnabled());
    EXPECT_FALSE(figure) << "the figure is removed";
    m.data.scene().stepSeconds(0.6);
    EXPECT_LT(glm::distance(m.location(), device), 1e-2f);
    EXPECT_LT(glm::distance(m.avatar(), device), 0.5f);

    // Fixes are followed again.
    m.fix(kLat, kLon);
    EXPECT_LT(glm::distance(m.avatar(), start), 0.5f);
}

TEST(Items, BootsSteerWithTheStickOrAGamepadAndWithoutANewFixEndBackAtTheFigure) {
    MapScene m;
    // Two pairs, so that one use leaves a count of 1 to check at the end.
    m.user().BootsCount = 2;
    const Vector3 start = m.avatar();
    m.hud().UseMagicBoots();
    m.data.scene().step();

    // The stick held fully forward: one unit north a frame.
    auto* stick = m.data.scene().find<kits::touch::OnScreenStick>();
    ASSERT_TRUE(stick && stick->gameObject()->activeInHierarchy());
    const engine::Rect r = stick->worldRect();
    // Pressed 200 units above the centre of the stick, which the stick takes as fully forward.
    stick->OnUIPress(engine::Vector2{r.x + r.width / 2, r.y + r.height / 2} + engine::Vector2{0, 200});
    Vector3 before = m.location();
    m.data.scene().step(30);
    EXPECT_NEAR(m.location().z - before.z, 30, 0.05f);
    EXPECT_NEAR(m.location().x, before.x, 0.05f);
    // Let go before the next measurement, or the forward push would mix with the gamepad's.
    stick->OnUIRelease(true);
    m.data.scene().step();

    // A gamepad's stick to the right: east, and the on-screen stick goes away.
    before = m.location();
    engine::Input::SetAxisSource("Horizontal", 1);
    m.data.scene().step(20);
    engine::Input::SetAxisSource("Horizontal", 0);
    // The tolerance is a little over one unit, which allows for one frame more or less of steering
    // as the axis is switched on and off.
    EXPECT_NEAR(m.location().x - before.x, 20, 1.05f);
    // Input from a gamepad turns the touch controls off, while the boots keep running.
    EXPECT_FALSE(kits::touch::TouchInput::touchControlsEnabled());
    EXPECT_FALSE(stick->gameObject()->activeSelf());

    // Longer than the 179 s from the first tick to the last, whatever the frames above have used
    // up. No fix was posted meanwhile, so the device position is still the start, where the figure
    // stands.
    m.data.scene().stepSeconds(180);
    EXPECT_FALSE(m.gdm().IsUseMagicBoots);
    EXPECT_LT(glm::distance(m.avatar(), start), 0.5f);
    EXPECT_EQ(m.user().BootsCount.get(), 1);
}

TEST(Items, LureOffsetsLieTwoToFiveUnitsOnEachAxisInEveryQuadrant) {
    MapScene m;
    bool quadrants[2][2] = {};
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        engine::Random::InitState(seed);
        // SetRange draws from the engine's generator, so the seed fixes the offset, and a failure
        // can be repeated from the seed printed with it.
        const engine::Vector2 d = UIMapController::SetRange(2, 5);
        // The limits hold for each axis separately and for its absolute value: -3 passes, while 1
        // fails even if the other axis is 5.
        for (float part : {d.x, d.y}) {
            EXPECT_GE(std::abs(part), 2.f) << seed;
            EXPECT_LE(std::abs(part), 5.f) << seed;
        }
        // Marks the quadrant by the signs of the two parts. Over the 400 seeds all four must turn
        // up, which a version that forgot negative offsets would fail.
        quadrants[d.x > 0][d.y > 0] = true;
    }
    for (auto& row : quadrants)
        for (bool seen : row) EXPECT_TRUE(seen);
}

TEST(Items, EveryLuredCatStandsTwoToFiveUnitsOffTheAvatarOnEachAxis) {
    MapScene m;
    // 25 rounds use one lure each, leaving the 5 checked after the loop. Running out would open
    // the shop instead of bringing a cat.
    m.user().LureCount = 30;
    m.gdm().isCharacterStop = true;  // no idle wander between the use and the cat
    size_t cats = m.lureCats().size();
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        engine::Random::InitState(seed * 7919);
        // Read before the use, because the offset is measured from where the avatar stood then.
        const Vector3 avatar = m.avatar();
        m.hud().UseLure();
        // Long enough for the whole show; the next test narrows the cat's arrival to between 5.1
        // and 5.3 s after the use.
        m.data.scene().stepSeconds(5.3);
        auto now = m.lureCats();
        // Exactly one more than the round before. Being fatal, it also guards the call to back()
        // below.
        ASSERT_EQ(now.size(), cats + 1) << seed;
        cats = now.size();
        const Vector3 off = now.back()->transform()->position() - avatar;
        // The y part is height and has no part in the offset.
        for (float part : {off.x, off.z}) {
            EXPECT_GE(std::abs(part), 2.f) << seed;
            EXPECT_LE(std::abs(part), 5.f) << seed;
        }
    }
    EXPECT_EQ(m.user().LureCount.get(), 5);
}

TEST(Items, ALureBringsOneCatNearTheAvatarAfterItsShow) {
    MapScene m;
    UIMapController& hud = m.hud();
    m.user().LureCount = 2;
    const size_t before = m.lureCats().size();
    const Vector3 avatar = m.avatar();
    // Opened first, so that there is a panel for the lure to close.
    hud.itemsButtonClick();
    m.data.scene().stepSeconds(0.4);
    hud.UseLure();
    EXPECT_TRUE(m.gdm().IsUseLure);
    EXPECT_EQ(m.user().LureCount.get(), 1);
    EXPECT_EQ(hud.LureNumberLabel->text, "1");
    ASSERT_TRUE(hud.LureObj);
    // The lure itself obeys the same two to five unit rule as the cat that comes later.
    const Vector3 lure = hud.LureObj->transform()->position() - avatar;
    for (float part : {lure.x, lure.z}) {
        EXPECT_GE(std::abs(part), 2.f);
        EXPECT_LE(std::abs(part), 5.f);
    }
    EXPECT_NEAR(lure.y, 0, 1e-4f) << "on the ground, as the avatar";
    EXPECT_TRUE(hud.LureLabel->activeSelf());
    m.data.scene().stepSeconds(0.4);
    EXPECT_FALSE(m.shown(hud.itemPanel)) << "the item panel closes";

    // A second lure while this one runs: the confirm sound only.
    hud.UseLure();
    // One lure is still left, so it is the running one that blocks this use and not an empty
    // stock.
    EXPECT_EQ(m.user().LureCount.get(), 1);

    m.data.scene().stepSeconds(4.7);  // 5.1 s after the use
    EXPECT_EQ(m.lureCats().size(), before);
    EXPECT_TRUE(m.gdm().IsUseLure);
    EXPECT_FALSE(hud.LureObj) << "the lure went when the effect showed";
    // 5.3 s after the use. Together with the checks at 5.1 s this pins the cat's arrival to a
    // window of 0.2 s.
    m.data.scene().stepSeconds(0.2);
    auto cats = m.lureCats();
    ASSERT_EQ(cats.size(), before + 1) << engine::Log::Contains("Lure: a cat appears");
    EXPECT_FALSE(m.gdm().IsUseLure);
    const Vector3 off = cats.back()->transform()->position() - avatar;
    for (float part : {off.x, off.z}) {
        EXPECT_GE(std::abs(part), 2.f);
        EXPECT_LE(std::abs(part), 5.f);
    }
    auto* range = cats.back()->GetComponent<TouchRange>();
    ASSERT_TRUE(range->pokemonInfo);
    EXPECT_EQ(range->markerType, MarkerType::POKEMON);
    // Runs on well past the arrival, to catch a second cat or a label that stays up.
    m.data.scene().stepSeconds(3);
    EXPECT_FALSE(hud.LureLabel2->activeSelf());
    EXPECT_EQ(m.lureCats().size(), before + 1) << "exactly one";
}

TEST(Items, UsingAnItemThatRanOutOpensTheShopAndSpendsNothing) {
    MapScene m;
    UIMapController& hud = m.hud();
    m.user().LureCount = 0;
    m.user().BootsCount = 0;
    hud.itemsButtonClick();
    m.data.scene().stepSeconds(0.4);
    hud.UseLure();
    // With no lure left, the use must not start the mode, place a lure or take the count below
    // zero.
    EXPECT_FALSE(m.gdm().IsUseLure);
    EXPECT_EQ(m.user().LureCount.get(), 0);
    EXPECT_FALSE(hud.LureObj);
    m.data.scene().stepSeconds(0.4);
    EXPECT_FALSE(m.shown(hud.itemPanel));
    EXPECT_TRUE(m.shown(hud.shopPanel));
    // Closed again, so that the shop seen after the boots was opened by them and not left over
    // from the lure.
    hud.ShopCloseButtonClick();
    m.data.scene().stepSeconds(0.4);
    EXPECT_FALSE(m.shown(hud.shopPanel));

    hud.UseMagicBoots();
    EXPECT_FALSE(m.gdm().IsUseMagicBoots);
    EXPECT_EQ(m.user().BootsCount.get(), 0);
    EXPECT_TRUE(m.shown(hud.shopPanel));
    EXPECT_FALSE(hud.playercontrol->ClonePlayer);
}

TEST(Items, ItemPanelShowsTheCountsAsTheyAreWhenItOpens) {
    MapScene m;
    UIMapController& hud = m.hud();
    auto& u = m.user();
    // Five different numbers, so that two labels swapped by mistake would be noticed.
    u.User_close_candy = 7;
    u.User_pokemonball = 12;
    u.BaitCount = 3;
    u.LureCount = 4;
    u.BootsCount = 5;
    hud.mainButtonClick();
    // The menu is unfolded first, otherwise finding it folded later would prove nothing.
    m.data.scene().stepSeconds(0.5);
    hud.itemsButtonClick();
    auto* counts = hud.itemPanel->GetComponent<UIItemPanelController>();
    ASSERT_NE(counts, nullptr);
    // Read before any frame has run: the labels are filled in by the opening itself.
    EXPECT_EQ(counts->CloseCandy->text, "7");
    EXPECT_EQ(counts->CatchBall->text, "12");
    EXPECT_EQ(counts->Bait->text, "3");
    EXPECT_EQ(counts->Lure->text, "4");
    EXPECT_EQ(counts->Boots->text, "5");
    m.data.scene().stepSeconds(0.5);
    EXPECT_FALSE(hud.menuExpanded()) << "the menu folds behind the panel";

    // Changed while the panel is open: it keeps what it showed; the next opening shows the new counts.
    u.User_pokemonball = 13;
    EXPECT_EQ(counts->CatchBall->text, "12");
    hud.itemsCloseButtonClick();
    m.data.scene().stepSeconds(0.4);
    EXPECT_FALSE(m.shown(hud.itemPanel));
    // Changed while the panel is closed, whereas the ball count changed while it was open. The
    // next opening must show both.
    u.LureCount = 9;
    hud.itemsButtonClick();
    EXPECT_EQ(counts->CatchBall->text, "13");
    EXPECT_EQ(counts->Lure->text, "9");
}

TEST(Items, UseCandyPanelListsTheHungryCatsFirstAndFeedsByTheDetailPanelsRule) {
    MapScene m;
    UIMapController& hud = m.hud();
    hud.openUseCandyPanel();
    m.data.scene().step();
    // The single child is the hint label, which stands in the grid when there are no cats to list.
    ASSERT_EQ(hud.useCandyGrid->gameObject()->children().size(), 1u);
    EXPECT_EQ(hud.useCandyGrid->GetComponentInChildren<engine::Label>()->text,
              "You have no cats yet. Catch one, then feed it here.");
    hud.closeUseCandyPanel();
    m.data.scene().stepSeconds(0.4);
    EXPECT_FALSE(m.shown(hud.AddClosePanel));

    // Two caught cats: the first full, the second hungry.
    auto cats = m.gdm().getPokemonDataList();
    ASSERT_GE(cats.size(), 2u);
    // A catch date is what makes a cat count as caught: without one, the list above was empty.
    cats[0].CatchTime = kits::Text{"2026-01-01"};
    cats[0].HP = 60;
    // Equal to HP, so this cat is full. The other has 90 of 100 and must be listed before it,
    // although it comes second in the data.
    cats[0].close = 60;
    cats[1].CatchTime = kits::Text{"2026-01-01"};
    cats[1].HP = 100;
    cats[1].close = 90;
    m.user().User_close_candy = 3;
    hud.openUseCandyPanel();
    m.data.scene().step();
    EXPECT_EQ(hud.useCandyCountLabel->text, "3");
    // Points into the grid's children, so the entries hold until the panel is closed and its list
    // cleared.
    std::vector<UseCandyEntry*> entries;
    for (auto& child : hud.useCandyGrid->gameObject()->children())
        if (auto* e = child->GetComponent<UseCandyEntry>()) entries.push_back(e);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->record->id.get(), cats[1].id.get()) << "the hungry cat first";
    // A larger y is higher on the screen, so the hungry cat is also drawn first and not just
    // created first.
    EXPECT_GT(entries[0]->transform()->localPosition.y, entries[1]->transform()->localPosition.y);

    entries[0]->Feed();  // 90 of 100: to 100, not 110
    // Fetched again from the manager, because the records in cats are copies that do not see what
    // the entry wrote.
    EXPECT_EQ(m.gdm().getPokemonDataList()[1].close.get(), 100);
    EXPECT_EQ(m.user().User_close_candy.get(), 2);
    EXPECT_EQ(hud.useCandyCountLabel->text, "2");
    EXPECT_EQ(entries[0]->energyLabel->text, "100 / 100");
    entries[0]->Feed();  // full now
    // Feeding a full cat shows the notice and costs no candy.
    EXPECT_TRUE(hud.HpIsFull->activeSelf());
    EXPECT_EQ(m.user().User_close_candy.get(), 2);
    hud.closeItsFull();

    cats[1].close = 10;
    // The entry holds its own copy, which still says 100, so it needs a fresh record to see the 10
    // just written.
    entries[0]->record = m.gdm().getPokemonDataList()[1];
    entries[0]->Feed();
    // One candy adds 20, so 10 becomes 30; earlier, 90 + 20 was cut to the cat's 100.
    EXPECT_EQ(m.gdm().getPokemonDataList()[1].close.get(), 30);
    EXPECT_EQ(m.user().User_close_candy.get(), 1);
    // Feeding went through with 3 and with 2 candies but does not with 1, so the last candy stays.
    // The cat's value and the count must both be unchanged.
    entries[0]->Feed();  // one candy left: refused
    EXPECT_TRUE(hud.nomoreCloseCandy->activeSelf());
    EXPECT_EQ(m.gdm().getPokemonDataList()[1].close.get(), 30);
    EXPECT_EQ(m.user().User_close_candy.get(), 1);

    hud.closeUseCandyPanel();
    // Gives the removal of the entries a frame to take effect before the grid is checked.
    m.data.scene().step();
    EXPECT_TRUE(hud.useCandyGrid->gameObject()->children().empty()) << "closing clears the list";
}

}  // namespace
