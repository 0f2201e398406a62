// The dressable figure and the dress-up screens: slot stepping with wrap-around and the empty
// glasses entry, stored indices clamped to each figure's own lists, one object per slot, the
// registration screen's rules, and the stage's animation button.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/wall_clock.h"
#include "game/avatar/character.h"
#include "game/avatar/dress_stage.h"
#include "game/avatar/ui_register_controller.h"
#include "game/content/animations.h"
#include "game/content/content.h"
#include "game/content/figure_model.h"
#include "game/game.h"
#include "kits/kits.h"
#include "support/game_data_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace game;
using namespace engine;
using testing_support::GameDataFixture;

namespace {
// Builds the figure, adds its Character and runs one frame. By the time this returns the outfit
// has been taken from the stored user data, so a test that wants a particular outfit must store it
// before calling.
Character* figure(GameDataFixture& data, content::FigureKind kind) {
    auto* o = GameObject::Create(kind == content::FigureKind::Boy ? "boy" : "girl");
    content::BuildFigure(*o, kind);
    auto* c = o->AddComponent<Character>();
    data.scene().step();
    return c;
}

// The slot's objects that show.
int shown(const Character& c, DressKind kind) {
    // A kind not named here falls through to the shoes, so a new DressKind needs its own branch or
    // its count would be that of the shoes.
    const auto& list = kind == DressKind::hair       ? c.arrHairs
                       : kind == DressKind::upbody   ? c.arrUpbodies
                       : kind == DressKind::downbody ? c.arrDownbodies
                       : kind == DressKind::glass    ? c.arrGlassies
                       : kind == DressKind::eyes     ? c.arrEyes
                                                     : c.arrshoes;
    int n = 0;
    // An entry may hold no object, as the first one for glasses does, so it is tested before it is
    // asked whether it is active.
    for (const auto& o : list) n += o && o->activeSelf();
    return n;
}
}  // namespace

TEST(Character, StepsWrapAroundAndTheFirstGlassesEntryIsNone) {
    GameDataFixture data;
    Character* c = figure(data, content::FigureKind::Boy);
    ASSERT_EQ(c->arrHairs.size(), 4u);
    ASSERT_EQ(c->arrGlassies.size(), 4u) << "the empty entry and three pairs";
    EXPECT_FALSE(c->arrGlassies[0]);

    struct Case {
        DressKind kind;
        int from;
        bool backward;
        int to;
    };
    const Case cases[] = {
        {DressKind::hair, 3, false, 0}, {DressKind::hair, 0, true, 3}, {DressKind::hair, 1, false, 2},
        {DressKind::glass, 3, false, 0}, {DressKind::glass, 0, true, 3}, {DressKind::shoe, 0, true, 3},
    };
    for (const Case& k : cases) {
        // A reference into the character: writing the start index moves the number but leaves the
        // objects as the case before left them. The third case shows why that matters: hair 3 is
        // still showing when the index is set to 1, so a step to 2 that hid only entry 1 would
        // leave two hairs on.
        int& index = k.kind == DressKind::hair ? c->hairNum : k.kind == DressKind::glass ? c->glassNum : c->shoeNum;
        index = k.from;
        c->ChangeDress(k.kind, k.backward);
        EXPECT_EQ(index, k.to) << static_cast<int>(k.kind) << " from " << k.from;
        EXPECT_EQ(shown(*c, k.kind), k.kind == DressKind::glass && k.to == 0 ? 0 : 1);
    }
    // From the last pair the step wraps 3 to 0, the empty entry, which still has a name. The next
    // step gives 1, the first real pair.
    c->glassNum = 3;
    c->ChangeDress(DressKind::glass, false);
    EXPECT_EQ(c->GetCurrentDressName(DressKind::glass), "empty");
    c->ChangeDress(DressKind::glass, false);
    EXPECT_EQ(c->GetCurrentDressName(DressKind::glass), "RoundGlasses");
    EXPECT_EQ(c->GetCurrentDressName(DressKind::hair), fmt::format("BoyHair_{}", c->hairNum));
}

TEST(Character, WearsTheStoredOutfitOneObjectPerSlotWithIndicesClampedToItsLists) {
    GameDataFixture data;
    GDEUserData& user = data.gdm().getUser();
    user.hairNum = 2;
    user.upperNum = 9;   // past the end: the last coat
    user.downNum = -4;   // before the start: the first trousers
    user.glassNum = 1;
    user.EyeNum = 3;
    user.shoeNum = 1;
    Character* c = figure(data, content::FigureKind::Girl);
    // The order is hair, coat, trousers, glasses, eyes, shoes. The coat's 9 becomes 3, the last of
    // four, and the trousers' -4 becomes 0.
    EXPECT_EQ(c->outfit(), (Outfit{2, 3, 0, 1, 3, 1}));
    // Glasses count one here as well, because the stored index 1 is a real pair and not the empty
    // entry. The casts rely on the kinds being numbered from 0 without gaps.
    for (int k = 0; k < kDressKindCount; ++k) EXPECT_EQ(shown(*c, static_cast<DressKind>(k)), 1) << k;
    EXPECT_EQ(c->GetCurrentDressName(DressKind::glass), "RoundGlasses");
}

TEST(Character, SavingStoresTheOutfitGenderNameAndDate) {
    GameDataFixture data;
    Character* c = figure(data, content::FigureKind::Girl);
    c->ChangeDress(DressKind::hair, false);
    c->ChangeDress(DressKind::eyes, true);
    // Copied before saving, since the comparison is made after the restart and must not depend on
    // the old figure.
    const Outfit chosen = c->outfit();
    c->SaveCurrentDresses(1, "Zoë", "5/3/2024");
    // Restarting before reading makes the test depend on what was stored, not on values still held
    // in memory. The user is fetched again afterwards for the same reason.
    data.Restart(60);
    const GDEUserData& user = data.gdm().getUser();
    EXPECT_EQ((Outfit{user.hairNum, user.upperNum, user.downNum, user.glassNum, user.EyeNum, user.shoeNum}), chosen);
    EXPECT_EQ(user.User_gender.get(), 1);
    EXPECT_EQ(user.User_name.get(), "Zoë");
    EXPECT_EQ(user.User_start_date.get(), "5/3/2024");
    EXPECT_TRUE(data.gdm().registered);
}

TEST(Character, TheStartDateIsDayMonthYearWithoutLeadingZeros) {
    GameDataFixture data(1709596800);  // 5 March 2024, 00:00 UTC
    const LocalDate d = WallClock::Local();
    // The expected text is built from the local date, not written out as 5/3/2024: midnight UTC is
    // still 4 March in zones west of Greenwich.
    EXPECT_EQ(RegistrationDateText(), fmt::format("{}/{}/{}", d.day, d.month, d.year));
    // Catches a padded month or year, such as 5/03/2024. A padded day has no slash before it and
    // is caught by the comparison above.
    EXPECT_EQ(RegistrationDateText().find("/0"), std::string::npos);
}

TEST(CharacterAni, TheButtonCyclesTwoThreeOneTwo) {
    GameDataFixture data;
    auto* o = GameObject::Create("figure");
    content::BuildFigure(*o, content::FigureKind::Boy);
    auto* animator = o->AddComponent<Animator>();
    animator->SetController(content::FigureAnimatorController(*o));
    auto* ani = o->AddComponent<CharacterAni>();
    data.scene().step();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ani->NextAnimation();
        seen.push_back(animator->GetInteger("aniKind"));
    }
    // The first press already gives 2, and the fourth shows that the cycle goes from 3 back to 1,
    // never through 0.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
}

namespace {
struct Registration {
    GameDataFixture data;
    UIRegisterController* c = nullptr;
    Registration() {
        kits::RegisterKits();
        RegisterGame();
        // The data member is built before this body runs, so it is restarted once the kits and the
        // game are registered, and only then is the scene loaded.
        data.Restart(0);
        SceneManager::LoadScene(kRegisterScene);
        data.scene().step(2);
        c = data.scene().find<UIRegisterController>();
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor.
        // An exception stops the test before it uses a null controller.
        if (!c) throw std::runtime_error("no registration screen");
    }
    // The tips read away and the boy or the girl taken to the dressing.
    void dressing(bool boy) {
        // One click for each of the two tips; the second one puts the tips away.
        c->TipsClick();
        c->TipsClick();
        // Must be set before the select click, which takes the figure from it.
        c->isBoy = boy;
        c->onSelectButtonClick();
    }
};
}  // namespace

TEST(UIRegisterController, YesNeedsANicknameAndStoresOnlyOnConfirmation) {
    Registration r;
    UIRegisterController& c = *r.c;
    c.TipsClick();
    c.TipsClick();
    EXPECT_FALSE(c.TipsObject->activeSelf());
    c.isBoy = false;
    c.onSelectButtonClick();
    EXPECT_EQ(c.state(), "Dressing");
    EXPECT_FALSE(c.boy->activeSelf());
    EXPECT_TRUE(c.character->isDressCharacter);

    c.onSetEndButtonClick();
    EXPECT_FALSE(c.yesSubmitButton->interactable) << "an empty nickname";
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse an
    // empty name.
    c.yesSetEnd();
    EXPECT_FALSE(r.data.gdm().registered) << "nothing stored before a confirmed name";
    c.noSetEnd();
    c.nickname->SetText(" ");
    // The question is opened again after each change of the nickname, because the button's state
    // and the text are checked as they stand after opening.
    c.onSetEndButtonClick();
    EXPECT_TRUE(c.yesSubmitButton->interactable) << "spaces alone count as a name";
    c.nickname->SetText("<b>Zoë</b>");
    c.onSetEndButtonClick();
    EXPECT_EQ(c.confirmText->text, "Start as \"<b>Zoë</b>\"?") << "the name as typed, never markup";
    c.yesSetEnd();
    EXPECT_EQ(r.data.gdm().getUser().User_gender.get(), 1);
    EXPECT_EQ(r.data.gdm().getUser().User_name.get(), "<b>Zoë</b>");
    r.data.scene().step(2);
    EXPECT_EQ(r.data.scene().activeScene(), "MapScene");
}

TEST(UIRegisterController, GoingBackAndChoosingTheOtherFigureStartsItAtItsOwnStoredOutfit) {
    Registration r;
    UIRegisterController& c = *r.c;
    r.dressing(true);
    c.hairNext();
    c.coatNext();
    // Kept in a local because c.character refers to the other figure after the second choice.
    Character* boy = c.character.get();
    EXPECT_EQ(boy->hairNum, 1);
    c.onBackButtonClick();
    EXPECT_EQ(c.state(), "Choosing");
    EXPECT_TRUE(c.TipsObject->activeSelf());
    EXPECT_TRUE(c.tips[0]->activeSelf());
    EXPECT_FALSE(c.tips[1]->activeSelf());
    EXPECT_FALSE(boy->isDressCharacter);
    c.isBoy = false;
    c.onSelectButtonClick();
    // The boy's hair and coat steps were never saved, so the girl starts from the stored zeros and
    // not from his indices.
    EXPECT_EQ(c.character->outfit(), (Outfit{0, 0, 0, 0, 0, 0}));
}

TEST(UIRegisterController, DraggingOnTheFigureWhileDressingTurnsItByThePixelsDragged) {
    Registration r;
    UIRegisterController& c = *r.c;
    r.dressing(true);
    r.data.scene().step(2);
    Transform* boy = c.boy->transform();
    const float before = boy->eulerAngles().y;
    Camera* cam = Camera::main();
    ASSERT_EQ(cam, c.BoyCamera.get()) << "the close-up is the main camera while dressing";
    // Aims 0.9 above the figure's origin, so that the press lands on the body.
    const Vector3 p = cam->WorldToScreenPoint(boy->position() + Vector3{0, 0.9f, 0});
    using T = InputEvent::Type;
    Input::Enqueue({T::MouseMove, 0, {p.x, p.y}});
    Input::Enqueue({T::MouseDown, 0, {p.x, p.y}});
    // The press gets a frame of its own, so its x is recorded before the pointer moves 40 pixels
    // to the left.
    r.data.scene().step();
    Input::Enqueue({T::MouseMove, 0, {p.x - 40, p.y}});
    r.data.scene().step();
    Input::Enqueue({T::MouseUp, 0, {p.x - 40, p.y}});
    r.data.scene().step();
    // Adding 720 before the remainder keeps the difference positive when the angle passes 360:
    // from 340 to 20 is -320, then 400, then 40. A turn the wrong way would give 320 and fail.
    EXPECT_NEAR(std::fmod(boy->eulerAngles().y - before + 720.f, 360.f), 40.f, 0.5f) << "recorded x − current x degrees";
    // Choosing again: the turn is undone and dragging does nothing.
    c.onBackButtonClick();
    EXPECT_NEAR(boy->eulerAngles().y, 180.f, 0.5f);
}
