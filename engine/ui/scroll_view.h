#pragma once
// A clipped view over a content object that the player drags, with momentum and a spring back
// at the ends. Two ways to fill it:
//   - entries the game creates and destroys itself under `content` (a Grid there arranges them);
//   - a data source: `count` entries of one cell size, of which only the visible ones exist as
//     objects; cells scrolled out are reused for the ones scrolled in, so 1,000 entries cost what
//     the dozen on screen cost.
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/widget.h"

#include <functional>
#include <vector>

namespace engine {

enum class ScrollDirection { Vertical, Horizontal, Both };

class ScrollView : public Widget {
public:
    ScrollDirection direction = ScrollDirection::Vertical;
    Ref<Transform> content;
    // Fraction of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // Seconds for the spring back to cover most of the overshoot.
    float elasticity = 0.1f;
    // UI units per wheel notch.
    float wheelStep = 60;
    Color backgroundColor = Color::clear();

    using CellFactory = std::function<GameObject*(Transform* content)>;
    using CellBinder = std::function<void(GameObject* cell, int index)>;
    // Switches to the data-source way; cells are `cellSize` apart, `columns` per row.
    void SetDataSource(int count, Vector2 cellSize, int columns, CellFactory make, CellBinder bind);
    // Rebinds every visible cell (the data changed) and resizes to `count`.
    void Reload(int count);
    int itemCount() const { return count_; }
    // Cell objects made so far, binds done so far, and the indices on screen now.
    int cellsCreated() const { return cellsCreated_; }
    long bindCount() const { return binds_; }
    std::vector<int> visibleIndices() const;
    // Builds the cells that came into view (runs every frame; call it after moving the content).
    void Refresh();

    // Content back to its start (top, or left for horizontal views).
    void ResetPosition();
    Vector2 scrollPosition() const;
    void SetScrollPosition(Vector2 p);
    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // The content's bounds relative to the content object (UI units).
    Rect contentBounds() const;

    void Update() override;
    bool TakesInput() const override { return true; }
    bool ClipsChildren() const override { return true; }
    bool AcceptsDrag() const override { return true; }
    void OnUIDragBegin(Vector2 at) override;
    void OnUIDrag(Vector2 at, Vector2 delta) override;
    void OnUIDragEnd() override;
    bool OnUIScroll(Vector2 delta) override;
    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    Vector2 viewSize() const;
    // Allowed content positions on each axis (min, max).
    void limits(Vector2& lo, Vector2& hi) const;
    Vector2 clamped(Vector2 p) const;
    Vector2 axisMask() const;
    struct Cell {
        Ref<GameObject> object;
        int index = -1;
    };
    std::vector<Cell> cells_;
    CellFactory make_;
    CellBinder bind_;
    int count_ = 0;
    int columns_ = 1;
    Vector2 cellSize_{0, 0};
    bool dataMode_ = false;
    int cellsCreated_ = 0;
    long binds_ = 0;
    Vector2 velocity_{0, 0};
    bool dragging_ = false;
};

}  // namespace engine
