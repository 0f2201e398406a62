#pragma once
// The collection panel's list: a scroll view whose grid holds one entry per caught cat (combat
// power, picture, name, energy bar and a feed button), the note shown while it is empty, and
// the player's candy stock.
#include "engine/core/transform.h"

namespace game {

class CollectionList;
class UIMapController;

struct CollectionLayout {
    // Short enough to leave the top bar's counters in view on a tall window.
    static constexpr float kPanelWidth = 440, kPanelHeight = 560;
    static constexpr float kViewWidth = 400, kViewHeight = 380, kViewY = -2;
    static constexpr float kCandyY = 205, kCloseY = -236;
    static constexpr float kCellWidth = 130, kCellHeight = 146;
    static constexpr int kColumns = 3;
};

CollectionList* BuildCollectionList(engine::Transform* panel, UIMapController* hud);
// The detail panel that the entries open: built later, with the catch screen, under `uiRoot`.
void LinkCollectionDetailPanel(CollectionList* list, engine::Transform* uiRoot);

}  // namespace game
