// Per-frame cost of a 1,000-entry scroll view built from a data source while it scrolls: the
// cells that came into view are bound, the tree laid out and drawn onto Dear ImGui's draw lists
// (no GPU). Reported as ns per visible cell per frame.
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_draw.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {
ScrollView* buildList(int entries) {
    Log::SetEcho(false);
    RuntimeOptions o;
    o.manualClock = true;
    Runtime::Boot(o);
    Transform* root = UI::CreateRoot("Root")->transform();
    auto* view = UI::CreateScrollView("List", root, {440, 700});
    view->SetDataSource(
        entries, {440, 80}, 1,
        [](Transform* content) {
            auto* cell = UI::Create<Panel>("Cell", content, {430, 72});
            cell->drawBackground = true;
            cell->rounding = 8;
            auto* icon = UI::Create<Sprite>("Icon", cell->transform(), {56, 56}, {-180, 0});
            icon->shape = SpriteShape::Circle;
            auto* name = UI::Create<Label>("Name", cell->transform(), {220, 30}, {-20, 12});
            name->style.align = TextAlign::MiddleLeft;
            UI::Create<Label>("CP", cell->transform(), {100, 30}, {160, 12});
            UI::Create<ProgressBar>("Energy", cell->transform(), {300, 12}, {20, -20});
            return cell->gameObject();
        },
        [](GameObject* cell, int index) {
            Transform* t = cell->transform();
            t->Find("Name")->gameObject()->GetComponent<Label>()->text = "Abyssinian " + std::to_string(index);
            t->Find("CP")->gameObject()->GetComponent<Label>()->text = "CP " + std::to_string(100 + index % 900);
            t->Find("Energy")->gameObject()->GetComponent<ProgressBar>()->SetValue(static_cast<float>(index % 10) / 10, false);
        });
    return view;
}

void BM_ScrollViewFrame(benchmark::State& state) {
    ScrollView* view = buildList(1000);
    float top = view->scrollPosition().y;
    float step = 37;  // not a multiple of the cell height, so rows come and go every frame
    float y = top;
    size_t visible = 0;
    for (auto _ : state) {
        y += step;
        if (y > top + 1000 * 80 - 700) y = top;
        view->SetScrollPosition({0, y});
        UIDraw::Frame();
        visible += view->visibleIndices().size();
        benchmark::DoNotOptimize(UIDraw::stats().vertices);
    }
    state.counters["ns_per_visible_cell"] =
        benchmark::Counter(static_cast<double>(visible), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cells_created"] = view->cellsCreated();
    Engine::Reset();
}
BENCHMARK(BM_ScrollViewFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
