#pragma once
// The rectangle of a UI object, in UI units. The object's Transform keeps the position: its
// localPosition is the rectangle's centre relative to the parent's centre (y up), so moves,
// tweens and finds work on widgets as on any object. The anchors stretch the size with the
// parent (sizeDelta is what is added to the stretched part) and say which point of the parent
// the object keeps its distance to when the parent is resized.
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 sizeDelta{100, 100};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // A veil's rectangle: the whole window whatever the parent, also beside the UI column of a
    // wide window. Children still lay out in the parent's rectangle.
    bool fillsWindow = false;

    // Own size (before scale) inside a parent of `parentSize`.
    Vector2 SizeIn(Vector2 parentSize) const { return sizeDelta + (anchorMax - anchorMin) * parentSize; }
    // The parent's size now (the UI root's size is the column's).
    Vector2 parentSize() const;
    Vector2 size() const { return SizeIn(parentSize()); }
    void SetSize(Vector2 s) { sizeDelta = s - (anchorMax - anchorMin) * parentSize(); }

    // Position relative to the anchor point (the classic anchored position).
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    // Anchors both corners to one point of the parent (0..1 each axis), keeping the size.
    void SetAnchor(Vector2 point);
    void SetStretch() { anchorMin = {0, 0}, anchorMax = {1, 1}, sizeDelta = {0, 0}; }

    // Result of the last layout pass, in UI units of the root (origin at the centre, y up).
    const Rect& worldRect() const { return worldRect_; }

    void VisitFields(FieldVisitor& v) const override;

private:
    friend class UILayout;
    Vector2 anchorReference(Vector2 parentSize) const {
        return ((anchorMin + anchorMax) * 0.5f - Vector2{0.5f, 0.5f}) * parentSize;
    }
    // Keeps the anchored position when the parent's size changed since the last pass.
    void followAnchor(Vector2 parentSize);
    Vector2 lastReference_{0, 0};
    bool referenceKnown_ = false;
    Rect worldRect_;
};

}  // namespace engine
