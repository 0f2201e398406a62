#include "engine/ui/rect_transform.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_screen.h"

namespace engine {
namespace {
// Size of object `o` as its children see it: a plain object (no rectangle) passes its parent's on.
Vector2 sizeOf(const GameObject* o) {
    if (!o) return UIScreen::size();
    if (o->GetComponent<UIRoot>()) return UIScreen::size();
    Vector2 parent = sizeOf(o->parentObject());
    if (auto* rt = o->GetComponent<RectTransform>()) return rt->SizeIn(parent);
    return parent;
}
}  // namespace

Vector2 RectTransform::parentSize() const { return sizeOf(gameObject()->parentObject()); }

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform()->localPosition;
    return Vector2{p.x, p.y} - anchorReference(parentSize());
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    Vector2 ref = anchorReference(parentSize());
    Vector3& lp = transform()->localPosition;
    lp.x = ref.x + p.x;
    lp.y = ref.y + p.y;
    // Recorded so the next followAnchor does not add this same offset again.
    lastReference_ = ref;
    referenceKnown_ = true;
}

void RectTransform::SetAnchor(Vector2 point) {
    // Size and position must be read before the anchors change, since both depend on them.
    Vector2 keep = size();
    Vector2 pos = anchoredPosition() + anchorReference(parentSize());
    anchorMin = anchorMax = point;
    // Equal anchors stretch nothing, so sizeDelta is now the whole size.
    sizeDelta = keep;
    // Same place on screen, now measured from the new anchor.
    Vector3& lp = transform()->localPosition;
    lp.x = pos.x;
    lp.y = pos.y;
    lastReference_ = anchorReference(parentSize());
    referenceKnown_ = true;
}

void RectTransform::followAnchor(Vector2 parentSize) {
    Vector2 ref = anchorReference(parentSize);
    // The first pass only records the reference. Later, with the anchor at the parent's right
    // edge, a width going from 800 to 1000 moves the reference from 400 to 500 and x by 100.
    if (referenceKnown_ && ref != lastReference_) {
        Vector3& lp = transform()->localPosition;
        lp.x += ref.x - lastReference_.x;
        lp.y += ref.y - lastReference_.y;
    }
    lastReference_ = ref;
    referenceKnown_ = true;
}

void RectTransform::VisitFields(FieldVisitor& v) const {
    // Flat vectors read as points of the plane: (x,y,0).
    auto flat = [](const Vector2& p) { return Vector3{p, 0}; };
    v.Field("sizeDelta", sizeDelta, flat);
    v.Field("anchorMin", anchorMin, flat);
    v.Field("anchorMax", anchorMax, flat);
    v.FieldIf(fillsWindow, "fillsWindow", fillsWindow);
}

}  // namespace engine
