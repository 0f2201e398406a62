#pragma once
// Arranges the children of its object in cells: `columns` per row (0: one row), rows going
// down from the grid's top edge, the block centred horizontally on the grid. Children that are
// inactive or being destroyed take no cell. Lays out when it starts and on Reposition().
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class Grid : public Component {
public:
    float cellWidth = 100;
    float cellHeight = 100;
    int columns = 1;
    bool hideInactive = true;
    // Set to lay out again in the next Update.
    bool repositionNow = false;

    void Start() override { Reposition(); }
    void Update() override {
        if (repositionNow) Reposition();
    }
    void Reposition();
    // Cell centre of the i-th placed child, relative to the grid's origin.
    Vector2 CellPosition(int index, int placedCount) const;
    void VisitFields(FieldVisitor& v) const override;
};

}  // namespace engine
