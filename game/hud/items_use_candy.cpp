/*
 * Builds a card for each caught cat and feeds that cat from the card's button. FillUseCandyGrid
 * picks and sorts the records, entry makes the widgets and hands the record to a UseCandyEntry,
 * and Show draws it. Feed passes the record and the user's data to FeedCloseCandy, then redraws
 * the card, updates the display's candy count and saves.
 */
#include "game/hud/items_use_candy.h"

#include "engine/core/fields.h"
#include "engine/ui/ui.h"
#include "game/ambience/sound_manager.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"
#include "game/core/game_data_manager.h"
#include "game/core/ui_style.h"
#include "game/core/widget_refs.h"
#include "game/hud/ui_map_controller.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {
using namespace engine;
using namespace ui_style;

constexpr Vector2 kEntrySize{390, 80};

// A cat whose catch time is unset or empty counts as not caught and gets no card.
bool caught(const GDEpokemonDataData& r) { return !r.CatchTime.get().value_or("").empty(); }
// At or above the limit is full, so energy past HP still sorts with the full cats.
bool full(const GDEpokemonDataData& r) { return r.close.get() >= r.HP.get(); }

void entry(Transform* grid, const GDEpokemonDataData& record, UIMapController* hud) {
    Panel* p = card(grid, fmt::format("Cat{}", record.id.get()).c_str(), kEntrySize, {0, 0}, {1, 1, 1, 0.55f});
    Transform* t = p->transform();
    auto* e = p->gameObject()->AddComponent<UseCandyEntry>();
    e->record = record;
    e->hud = hud;
    // The longest names take two lines.
    e->nameLabel = label(t, "Name", "", {250, 44}, {-55, 10}, 18, kBrown, TextAlign::MiddleLeft);
    e->nameLabel->style.font = FontStyle::Bold;
    e->nameLabel->style.wrap = true;
    auto* bar = UI::Create<ProgressBar>("Energy", t, {170, 12}, {-95, -26});
    bar->backgroundColor = kTrack;
    bar->fillColor = kGreen;
    e->energyBar = bar;
    e->energyLabel = label(t, "EnergyText", "", {80, 24}, {35, -26}, 16, kBrown, TextAlign::MiddleLeft);
    ui_style::button(t, "FeedButton", "Feed", {110, 50}, {130, 0}, kGreen)->onClick.Add(e, &UseCandyEntry::Feed, "UseCandyEntry.Feed");
    // Comes last because Show returns early without a record and writes to the labels and bar made
    // above.
    e->Show();
}
}  // namespace

void UseCandyEntry::Show() {
    if (!record) return;
    SetLabelText(nameLabel, record->name.get().value_or(""));
    const int close = record->close.get(), hp = record->HP.get();
    SetLabelText(energyLabel, fmt::format("{} / {}", close, hp));
    // The casts keep the fraction: 30 of 120 fills 0.25 of the bar, where whole-number division
    // would give 0. An HP of 0 draws an empty bar instead of dividing by zero.
    if (energyBar) energyBar->SetValue(hp > 0 ? static_cast<float>(close) / static_cast<float>(hp) : 0.f);
}

void UseCandyEntry::Feed() {
    GameDataManager* data = GameDataManager::Instance();
    if (!record || !data) return;
    using Result = UIPokemonInfoPanelController::FeedResult;
    switch (UIPokemonInfoPanelController::FeedCloseCandy(*record, data->getUser())) {
        case Result::TooFewCandies:
            if (hud) hud->showNoMoreCloseCandy();
            return;
        case Result::Full:
            if (hud) hud->showItsFull();
            return;
        case Result::Fed: break;
    }
    // Reached only when the candy was fed. Both refusals have returned by now, so they neither
    // redraw the card nor save.
    if (SoundManager* sm = SoundManager::instance.get(); sm && hud) sm->playUIEfx(hud->ConfrimButtonEFX, false);
    Show();
    if (hud) hud->updateCandyCount();
    data->Save();
}

void UseCandyEntry::VisitFields(FieldVisitor& v) const {
    v.Show("cat", record ? record->name.get().value_or("") : std::string());
    v.Show("energy", record ? fmt::format("{}/{}", record->close.get(), record->HP.get()) : std::string());
}

void FillUseCandyGrid(Grid& grid, UIMapController* hud) {
    // The old children go first, since filling the grid again would otherwise add a second card
    // for each cat.
    for (auto& child : grid.gameObject()->children()) Destroy(child.get());
    GameDataManager* data = GameDataManager::Instance();
    // The sort is stable: a full A, then hungry B and C, come out as B, C, A.
    std::vector<GDEpokemonDataData> cats;
    if (data)
        for (auto& r : data->getPokemonDataList())
            if (caught(r)) cats.push_back(r);
    // The hungry first; otherwise in the collection's order.
    std::stable_sort(cats.begin(), cats.end(), [](const auto& a, const auto& b) { return !full(a) && full(b); });
    Transform* t = grid.transform();
    // Also taken without a data manager, as the list then stays empty.
    if (cats.empty()) {
        Label* none = label(t, "NoCats", kNoCatsToFeed, {380, 70}, {0, 0}, 20, kBrown);
        none->style.wrap = true;
        return;
    }
    for (const auto& r : cats) entry(t, r, hud);
}

}  // namespace game
