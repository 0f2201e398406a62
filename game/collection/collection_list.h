#pragma once
// Fills the map display's collection grid: one entry per caught animal (a template record with
// a catch date), in template order. The list is brought up to date whenever the collection
// opens and whenever the detail panel over it closes (a feed, power-up or release there), and
// the "nothing caught yet" note shows only while the grid is empty.
#include "engine/core/component.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "game/collection/ui_pokemon_info_icon_controller.h"
#include "game/collection/ui_pokemon_info_panel_controller.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class CollectionList : public engine::Component {
public:
    // The layout of one entry (the scene's), named for its template; its object carries a
    // UIPokemonInfoIconController.
    using EntryFactory = std::function<UIPokemonInfoIconController*(engine::Transform* grid, int templateId)>;

    engine::Ref<engine::Grid> grid;
    engine::Ref<engine::GameObject> emptyNote;
    // The player's candy stock, beside the list's candy buttons.
    engine::Ref<engine::Label> candyLabel;
    engine::Ref<UIPokemonInfoPanelController> detailPanel;
    EntryFactory makeEntry;

    void OnEnable() override;
    void Update() override;
    // Entries for the records caught now, in template order; kept ones are refreshed.
    void Refresh();
    void showCandy();
    static std::string CandyText(int candy);
    // The live entries in grid order.
    std::vector<UIPokemonInfoIconController*> entries() const;

    void VisitFields(engine::FieldVisitor& v) const override;

private:
    bool detailWasOpen_ = false;
};

}  // namespace game
