/*
 * Collects the children that take a cell, then writes each one's local x and y from its place in
 * that list, leaving z alone. CellPosition holds the arithmetic and needs the number of placed
 * children for the single-row case.
 */
#include "engine/ui/grid.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {

Vector2 Grid::CellPosition(int index, int placedCount) const {
    int perRow = columns > 0 ? columns : std::max(1, placedCount);
    int row = index / perRow, col = index % perRow;
    int used = perRow;  // a fixed block, so a short last row stays on the columns above it
    float top = 0;
    if (auto* rt = GetComponent<RectTransform>()) top = rt->size().y * 0.5f;
    // With 3 columns of width 100 the centres lie at x = -100, 0 and 100; the first row's centre
    // is half a cell below the top.
    return {(static_cast<float>(col) - static_cast<float>(used - 1) * 0.5f) * cellWidth,
            top - (static_cast<float>(row) + 0.5f) * cellHeight};
}

void Grid::Reposition() {
    repositionNow = false;
    std::vector<Transform*> placed;
    for (auto& child : gameObject()->children()) {
        if (child->destroyPending() || (hideInactive && !child->activeSelf())) continue;
        placed.push_back(child->transform());
    }
    int n = static_cast<int>(placed.size());
    for (int i = 0; i < n; ++i) {
        Vector2 p = CellPosition(i, n);
        placed[static_cast<size_t>(i)]->localPosition.x = p.x;
        placed[static_cast<size_t>(i)]->localPosition.y = p.y;
    }
}

void Grid::VisitFields(FieldVisitor& v) const {
    v.Field("cellWidth", cellWidth);
    v.Field("cellHeight", cellHeight);
    v.Field("columns", columns);
}

}  // namespace engine
