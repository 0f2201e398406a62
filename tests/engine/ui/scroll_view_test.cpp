// Scroll views clip their content, build only the cells on screen, and glide and spring back.
#include "engine/ui/ui_draw.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// A view 400 units tall over cells 100 tall: four rows on screen, five while one is cut.
struct DataList {
    explicit DataList(UIFixture& f, int count = 1000) {
        view = UI::CreateScrollView("List", f.rootT(), {300, 400});
        view->SetDataSource(
            count, {300, 100}, 1,
            [this](Transform* content) {
                auto* cell = UI::Create<Button>("Cell", content, {280, 90});
                cell->onClick.Add([this, cell] { clicked = cell->text; });
                return cell->gameObject();
            },
            [](GameObject* cell, int index) { cell->GetComponent<Button>()->text = "Entry " + std::to_string(index); });
        f.step();
    }
    std::set<std::string> drawnTexts() const {
        std::set<std::string> out;
        for (auto& d : UIDraw::drawn())
            if (d.widget && d.widget->name() == "Cell") out.insert(d.text);
        return out;
    }
    ScrollView* view;
    std::string clicked;
};

TEST(ScrollView, BuildsAndDrawsOnlyTheVisibleCellsOfAThousand) {
    UIFixture f;
    DataList list(f);
    EXPECT_EQ(list.view->visibleIndices(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.view->cellsCreated(), 4);
    EXPECT_EQ(list.drawnTexts(), (std::set<std::string>{"Entry 0", "Entry 1", "Entry 2", "Entry 3"}));

    // Half way down: the same few objects now show other entries.
    list.view->SetScrollPosition({0, 200 + 500 * 100 + 50});
    f.step();
    EXPECT_EQ(list.view->visibleIndices(), (std::vector<int>{500, 501, 502, 503, 504}));
    EXPECT_LE(list.view->cellsCreated(), 5);
    EXPECT_EQ(list.drawnTexts(), (std::set<std::string>{"Entry 500", "Entry 501", "Entry 502", "Entry 503", "Entry 504"}));
}

TEST(ScrollView, ClipsDrawingAndTapsToItsRectangle) {
    UIFixture f;
    DataList list(f);
    list.view->SetScrollPosition({0, 200 + 50});  // entry 0 half above the top edge
    f.step();
    // Entry 0's centre (y = 200) lies on the clip edge: a tap just above the view hits nothing.
    f.tap({0, 210});
    EXPECT_EQ(list.clicked, "");
    EXPECT_FALSE(UI::IsPointerOverWidget(UIFixture::px({0, 210})));
    f.tap({0, 190});
    EXPECT_EQ(list.clicked, "Entry 0");
    // A drawn cell cut by the edge keeps its full rectangle but is clipped to the view.
    auto it = std::find_if(UIDraw::drawn().begin(), UIDraw::drawn().end(), [](const DrawnWidget& d) { return d.text == "Entry 0"; });
    ASSERT_NE(it, UIDraw::drawn().end());
    EXPECT_LT(it->widget->clipRect().yMax(), it->widget->worldRect().yMax());
}

TEST(ScrollView, DragScrollsInsteadOfPressingTheCellThenGlidesAndStopsAtTheEnd) {
    UIFixture f;
    DataList list(f, 12);
    float start = list.view->scrollPosition().y;
    list.view->decelerationRate = 0.5f;
    f.press({0, 0});
    for (int i = 1; i <= 6; ++i) {
        f.move({0, 25.0f * static_cast<float>(i)});
        f.step();
    }
    EXPECT_NEAR(list.view->scrollPosition().y - start, 150, 1e-3);  // the content follows the finger
    f.release({0, 150});
    EXPECT_EQ(list.clicked, "");  // the drag started on a cell but scrolled
    float released = list.view->scrollPosition().y;
    EXPECT_GT(list.view->velocity().y, 0);
    f.stepSeconds(0.3);
    EXPECT_GT(list.view->scrollPosition().y, released + 10);  // momentum
    f.stepSeconds(10);
    // 12 entries of 100 in a view of 400: the content stops with its bottom on the view's bottom.
    EXPECT_NEAR(list.view->scrollPosition().y, start + 800, 0.1);
    EXPECT_EQ(list.view->velocity(), Vector2(0, 0));
    list.view->ResetPosition();
    EXPECT_FLOAT_EQ(list.view->scrollPosition().y, start);
}

TEST(ScrollView, EntriesTheGameCreatesAreArrangedByAGridAndClipped) {
    UIFixture f;
    auto* view = UI::CreateScrollView("Collection", f.rootT(), {400, 300});
    auto* gridObject = GameObject::Create("Grid", view->content.get());
    auto* grid = gridObject->AddComponent<Grid>();
    grid->cellWidth = 200;
    grid->cellHeight = 100;
    grid->columns = 2;
    std::vector<Label*> entries;
    for (int i = 0; i < 7; ++i) {
        auto* l = UI::Create<Label>("Entry" + std::to_string(i), gridObject->transform(), {180, 80});
        l->text = std::to_string(i);
        entries.push_back(l);
    }
    f.step();  // the grid arranges them when it starts
    view->ResetPosition();
    f.step();
    // Two columns, the first entry's top on the view's top: rows at 110, 10, -90 and -190 (below).
    EXPECT_EQ(entries[0]->worldRect().x, -190);
    EXPECT_FLOAT_EQ(entries[1]->worldRect().yMax(), 150);
    EXPECT_TRUE(entries[4]->visible());
    EXPECT_FALSE(entries[6]->visible());
    // A released entry leaves; the grid closes the gap when asked.
    Destroy(entries[0]->gameObject());
    grid->Reposition();
    f.step();
    EXPECT_EQ(entries[1]->worldRect().x, -190);
    EXPECT_NEAR(view->contentBounds().height, 280, 1e-3);
}
}  // namespace
