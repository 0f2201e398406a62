// Modals come one at a time: the first asked (lowest order) is shown, a later one waits until
// it closes, one that closes before its turn never shows, and a waiting one is neither drawn nor
// hit. A veil covers the whole window, also beside the column of a wide window.
#include "engine/ui/modal.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace {
using namespace engine;

struct Modals : ui_testing::UIFixture {
    Modals() : UIFixture(540, 960) {}
    Panel* veil(const char* name, int order) {
        Panel* p = UI::CreateVeil(name, rootT(), 0.5f, order);
        UI::Create<Button>("OK", p->transform(), {100, 40}, {0, 0});
        p->Hide();
        return p;
    }
    static bool shown(Panel* p) { return p->visible(); }
};

TEST(Modal, OneAtATimeInOrderWithoutTakingTheScreenFromTheOneShown) {
    Modals f;
    Panel* note = f.veil("Note", 10);
    Panel* notice = f.veil("Notice", 20);
    Panel* guide = f.veil("Guide", 30);
    Panel* question = f.veil("Question", 0);
    // All asked in one frame: the lowest order comes first.
    guide->Show();
    notice->Show();
    note->Show();
    f.step();
    EXPECT_TRUE(Modals::shown(note));
    EXPECT_FALSE(Modals::shown(notice));
    EXPECT_FALSE(Modals::shown(guide));
    EXPECT_TRUE(notice->gameObject()->activeSelf()) << "a waiting modal keeps its owner's flag";
    // A waiting modal takes no tap: the one shown does.
    EXPECT_EQ(UILayout::HitTest({0, 0}), note->transform()->Find("OK")->gameObject()->GetComponent<Button>());
    // A modal of a lower order asked later waits too: the note is being read.
    question->Show();
    f.step();
    EXPECT_TRUE(Modals::shown(note));
    EXPECT_FALSE(Modals::shown(question));
    note->Hide();
    f.step();
    EXPECT_TRUE(Modals::shown(question));
    question->Hide();
    // The notice is withdrawn before its turn (a position came): the guide is next.
    notice->Hide();
    f.step();
    EXPECT_TRUE(Modals::shown(guide));
    EXPECT_FALSE(Modals::shown(notice));
    EXPECT_EQ(Modal::Presented(), guide->GetComponent<Modal>());
    guide->Hide();
    f.step();
    EXPECT_EQ(Modal::Presented(), nullptr);
}

TEST(Modal, AVeilCoversTheWholeWindowWhileItsCardStaysInTheColumn) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        ui_testing::UIFixture f(w, h);
        Panel* veil = UI::CreateVeil("Veil", f.rootT(), 0.5f, 0);
        Panel* card = UI::Create<Panel>("Card", veil->transform(), {400, 200});
        f.step();
        UILayout::Run();
        const Rect v = UIDraw::ToPixels(veil->worldRect()), c = UIDraw::ToPixels(card->worldRect());
        EXPECT_NEAR(v.x, 0, 0.01f) << w;
        EXPECT_NEAR(v.y, 0, 0.01f) << w;
        EXPECT_NEAR(v.width, w, 0.01f) << w;
        EXPECT_NEAR(v.height, h, 0.01f) << w;
        // The card keeps the column's scale and centre.
        const Rect column = UIScreen::column();
        EXPECT_NEAR(c.x + c.width / 2, w / 2.0f, 0.01f) << w;
        EXPECT_NEAR(c.width, 400 * column.width / 480, 0.01f) << w;
        // Taps beside the column land on the veil, not on what lies under it.
        EXPECT_EQ(UILayout::HitTest(UIScreen::InputToUI({2, 2})), veil) << w;
        veil->Hide();
        f.step();
    }
}

}  // namespace
