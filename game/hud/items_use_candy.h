#pragma once
// The use-candy panel's list: one entry per caught cat, those below full energy first, each
// with its energy and a button that feeds it one candy by the detail panel's rule.
#include "engine/core/component.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/core/records/records.h"

#include <optional>

namespace game {

class UIMapController;

class UseCandyEntry : public engine::Component {
public:
    std::optional<GDEpokemonDataData> record;
    engine::Ref<engine::Label> nameLabel, energyLabel;
    engine::Ref<engine::ProgressBar> energyBar;
    engine::Ref<UIMapController> hud;

    // Feeds one candy; a refusal shows the display's pop-up and changes nothing.
    void Feed();
    void Show();
    void VisitFields(engine::FieldVisitor& v) const override;
};

// Fills `grid` (emptied first) with the caught cats; with none, a line says so.
void FillUseCandyGrid(engine::Grid& grid, UIMapController* hud);

inline constexpr const char* kNoCatsToFeed = "You have no cats yet. Catch one, then feed it here.";

}  // namespace game
