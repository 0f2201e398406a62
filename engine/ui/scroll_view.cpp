/*
 * Scrolls by moving the content object: drag, wheel, glide and spring back all end in
 * SetScrollPosition, which also refreshes the cells. The allowed range comes from the content's
 * bounds, computed from the entry count in data mode and measured from the child rectangles
 * otherwise. In data mode Refresh matches a pool of cell objects to the visible indices, and
 * Update repeats it each frame.
 */
#include "engine/ui/scroll_view.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/ui_draw_context.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
void grow(Rect& r, bool& any, const Rect& add) {
    // The first rectangle replaces the empty one; a union with it would wrongly pull the origin
    // into the bounds.
    if (!any) {
        r = add;
        any = true;
        return;
    }
    float x0 = std::min(r.x, add.x), y0 = std::min(r.y, add.y);
    float x1 = std::max(r.xMax(), add.xMax()), y1 = std::max(r.yMax(), add.yMax());
    r = {x0, y0, x1 - x0, y1 - y0};
}
// Bounds of the rectangles under `o`, in the space of `o` (offset/scale from it).
void collect(const GameObject* o, Vector2 offset, Vector2 scale, Vector2 size, Rect& out, bool& any) {
    for (auto& child : o->children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        const Transform* t = child->transform();
        Vector2 c = offset + scale * Vector2{t->localPosition.x, t->localPosition.y};
        Vector2 s = scale * Vector2{t->localScale.x, t->localScale.y};
        Vector2 own = size;
        if (auto* rt = child->GetComponent<RectTransform>()) {
            own = rt->SizeIn(size);
            // A negative scale mirrors the child, so the absolute value keeps the extent positive.
            Vector2 e = glm::abs(own * s);
            grow(out, any, {c.x - e.x * 0.5f, c.y - e.y * 0.5f, e.x, e.y});
        }
        collect(child.get(), c, s, own, out, any);
    }
}
}  // namespace

Vector2 ScrollView::viewSize() const { return rectTransform()->size(); }

Rect ScrollView::contentBounds() const {
    if (dataMode_) {
        // Rounds up, so 10 entries in 3 columns take 4 rows. The block hangs down from the
        // content's origin, centred horizontally.
        int rows = (count_ + columns_ - 1) / columns_;
        float w = cellSize_.x * static_cast<float>(columns_), h = cellSize_.y * static_cast<float>(rows);
        return {-w * 0.5f, -h, w, h};
    }
    Rect r;
    bool any = false;
    if (content) collect(content->gameObject(), {0, 0}, {1, 1}, viewSize(), r, any);
    return r;
}

Vector2 ScrollView::axisMask() const {
    return {direction != ScrollDirection::Vertical ? 1.0f : 0.0f, direction != ScrollDirection::Horizontal ? 1.0f : 0.0f};
}

void ScrollView::limits(Vector2& lo, Vector2& hi) const {
    Vector2 v = viewSize();
    Rect b = contentBounds();
    Vector2 now = scrollPosition();
    // At lo.y the content's top meets the view's top, at hi.y the bottoms meet. A view 400 high
    // over data 1000 high gives 200 to 800; data 300 high would give hi.y 100, so max pins it at
    // 200, the top. The x axis is mirrored: its start is hi.x.
    lo.y = v.y * 0.5f - b.yMax();
    hi.y = std::max(lo.y, -v.y * 0.5f - b.y);
    hi.x = -v.x * 0.5f - b.x;
    lo.x = std::min(hi.x, v.x * 0.5f - b.xMax());
    Vector2 m = axisMask();
    // An axis that does not scroll is limited to where it is now, so clamping leaves it unchanged.
    if (m.x == 0) lo.x = hi.x = now.x;
    if (m.y == 0) lo.y = hi.y = now.y;
}

Vector2 ScrollView::clamped(Vector2 p) const {
    Vector2 lo, hi;
    limits(lo, hi);
    return glm::clamp(p, lo, hi);
}

Vector2 ScrollView::scrollPosition() const {
    if (!content) return {0, 0};
    return {content->localPosition.x, content->localPosition.y};
}

// Does not clamp, because drags and glides may pass the ends; callers that must stay inside clamp
// first.
void ScrollView::SetScrollPosition(Vector2 p) {
    if (!content) return;
    content->localPosition.x = p.x;
    content->localPosition.y = p.y;
    Refresh();
}

void ScrollView::ResetPosition() {
    velocity_ = {0, 0};
    Vector2 lo, hi;
    limits(lo, hi);
    Vector2 p = scrollPosition();
    if (axisMask().y != 0) p.y = lo.y;
    if (axisMask().x != 0) p.x = hi.x;
    SetScrollPosition(p);
}

void ScrollView::SetDataSource(int count, Vector2 cellSize, int columns, CellFactory make, CellBinder bind) {
    for (auto& c : cells_)
        if (c.object) Destroy(c.object.get());
    cells_.clear();
    dataMode_ = true;
    count_ = std::max(0, count);
    cellSize_ = cellSize;
    columns_ = std::max(1, columns);
    make_ = std::move(make);
    bind_ = std::move(bind);
    // Comes last, since the limits and the first cells built here depend on the fields set above.
    ResetPosition();
}

void ScrollView::Reload(int count) {
    count_ = std::max(0, count);
    // Index -1 marks a cell as free, so the refresh below binds the visible entries anew, reusing
    // these objects. The clamp matters when the list got shorter.
    for (auto& c : cells_) c.index = -1;
    SetScrollPosition(clamped(scrollPosition()));
}

std::vector<int> ScrollView::visibleIndices() const {
    std::vector<int> out;
    if (!dataMode_ || !content || count_ == 0 || cellSize_.y <= 0) return out;
    float h = viewSize().y, y = content->localPosition.y;
    int rows = (count_ + columns_ - 1) / columns_;
    // With height 400 and cells 100 high, y = 200 gives rows 0 to 3, and y = 250 gives rows 0 to
    // 4, the outer two half visible. The indices are consecutive, which Refresh relies on.
    int r0 = std::max(0, static_cast<int>(std::floor((y - h * 0.5f) / cellSize_.y)));
    int r1 = std::min(rows - 1, static_cast<int>(std::ceil((y + h * 0.5f) / cellSize_.y)) - 1);
    for (int i = r0 * columns_; i < std::min(count_, (r1 + 1) * columns_); ++i) out.push_back(i);
    return out;
}

void ScrollView::Refresh() {
    if (!dataMode_ || !content || !make_) return;
    std::vector<int> want = visibleIndices();
    // Free the cells that scrolled out, keep the ones still in view.
    std::vector<bool> covered(want.size(), false);
    int first = want.empty() ? 0 : want.front();
    for (auto& c : cells_) {
        if (!c.object) continue;
        if (c.index >= first && c.index < first + static_cast<int>(want.size())) covered[static_cast<size_t>(c.index - first)] = true;
        else c.index = -1;
    }
    // Cells whose object is gone are dropped before the reuse search, so the code below can use
    // each object without a check.
    std::erase_if(cells_, [](const Cell& c) { return !c.object; });
    // The cursor only moves forward, so no free cell is handed out twice and the search stays
    // linear.
    size_t freeCursor = 0;
    float left = -cellSize_.x * static_cast<float>(columns_) * 0.5f;
    for (size_t k = 0; k < want.size(); ++k) {
        if (covered[k]) continue;
        int index = want[k];
        Cell* cell = nullptr;
        for (; freeCursor < cells_.size(); ++freeCursor)
            if (cells_[freeCursor].index < 0) {
                cell = &cells_[freeCursor++];
                break;
            }
        if (!cell) {
            GameObject* made = make_(content.get());
            // Without an object the entry stays empty, and the next Refresh tries again.
            if (!made) continue;
            if (made->transform()->parent() != content.get()) made->transform()->SetParent(content.get(), false);
            ++cellsCreated_;
            cells_.push_back({Ref<GameObject>(made), -1});
            cell = &cells_.back();
            freeCursor = cells_.size();
        }
        cell->index = index;
        Transform* t = cell->object->transform();
        // With 2 columns of cells 100 by 50, index 3 is column 1 of row 1, so its centre is (50,
        // -75).
        t->localPosition.x = left + (static_cast<float>(index % columns_) + 0.5f) * cellSize_.x;
        t->localPosition.y = -(static_cast<float>(index / columns_) + 0.5f) * cellSize_.y;
        if (!cell->object->activeSelf()) cell->object->SetActive(true);
        ++binds_;
        if (bind_) bind_(cell->object.get(), index);
    }
    // Cells left over are hidden, not destroyed, and wait for reuse.
    for (auto& c : cells_)
        if (c.index < 0 && c.object->activeSelf()) c.object->SetActive(false);
}

void ScrollView::OnUIDragBegin(Vector2) {
    dragging_ = true;
    velocity_ = {0, 0};
}

void ScrollView::OnUIDrag(Vector2, Vector2 delta) {
    Vector2 d = delta * axisMask();
    Vector2 p = scrollPosition();
    // Past an end the content follows the finger at half speed.
    Vector2 c = clamped(p + d);
    if (c.x != p.x + d.x) d.x *= 0.5f;
    if (c.y != p.y + d.y) d.y *= 0.5f;
    SetScrollPosition(p + d);
    float dt = Time::unscaledDeltaTime();
    // Blends 60% of this frame's speed with 40% of the old one, which evens out jerky input before
    // the glide. A zero frame time is skipped to avoid dividing by it.
    if (dt > 0) velocity_ = glm::mix(velocity_, d / dt, 0.6f);
}

void ScrollView::OnUIDragEnd() { dragging_ = false; }

bool ScrollView::OnUIScroll(Vector2 delta) {
    Vector2 step{-delta.x * wheelStep, -delta.y * wheelStep};
    velocity_ = {0, 0};
    // Clamped, so the wheel stops at the ends and never starts a spring back.
    SetScrollPosition(clamped(scrollPosition() + step * axisMask()));
    return true;
}

void ScrollView::Update() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    if (!dragging_ && dt > 0) {
        Vector2 p = scrollPosition();
        Vector2 target = clamped(p);
        // Past an end the spring takes over and cancels the momentum; the glide runs only inside
        // the limits, and may carry the content out for the spring to catch next frame.
        if (target != p) {
            // Spring back: most of the way in `elasticity` seconds.
            float k = 1 - std::exp(-dt * 3 / std::max(0.01f, elasticity));
            Vector2 next = glm::mix(p, target, k);
            // The blend alone covers about 95% in `elasticity` seconds but never quite arrives, so
            // the last bit snaps.
            if (glm::length(next - target) < 0.05f) next = target;
            velocity_ = {0, 0};
            SetScrollPosition(next);
        } else if (glm::length(velocity_) > 1) {
            // Raising the rate to dt makes the slowdown the same at any frame rate: two
            // half-second steps equal one full second.
            velocity_ *= std::pow(decelerationRate, dt);
            SetScrollPosition(p + velocity_ * dt * axisMask());
        } else {
            velocity_ = {0, 0};
        }
    }
    Refresh();
}

void ScrollView::Draw(UIDrawContext& ctx) const {
    if (backgroundColor.a > 0) ctx.FillRect(worldRect(), backgroundColor);
}

void ScrollView::VisitFields(FieldVisitor& v) const {
    v.Show("scroll", Vector3{scrollPosition(), 0});
    v.ShowIf(dataMode_, "items", count_);
    v.ShowIf(dataMode_, "cells", cells_.size());
    Widget::VisitFields(v);
}

}  // namespace engine
