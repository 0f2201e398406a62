#pragma once
// Base of every widget: a component on a UI object (one with a RectTransform under a UIRoot).
// Alpha multiplies down the tree; siblings draw in `depth` order (then in sibling order) and the
// last drawn is on top. Only widgets that take input, or that block the pointer, count for the
// pointer-over test and catch presses.
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace engine {

class UIDrawContext;

class Widget : public Component {
public:
    float alpha = 1;
    Color color = Color::white();
    int depth = 0;
    bool blocksPointer = false;

    RectTransform* rectTransform() const;
    // The laid-out rectangle (UI units of the root) and alpha of the last layout pass.
    const Rect& worldRect() const;
    float finalAlpha() const { return finalAlpha_; }
    // Scale of the object chain (tweened scales shrink text and borders with the rectangle).
    float worldScale() const { return worldScale_; }
    // Drawn in the last layout pass: active, enabled, not transparent and inside its clip.
    bool visible() const;

    void Show() { gameObject()->SetActive(true); }
    void Hide() { gameObject()->SetActive(false); }

    // --- for subclasses ----------------------------------------------------------------------------
    virtual bool TakesInput() const { return false; }
    virtual bool ClipsChildren() const { return false; }
    virtual void Draw(UIDrawContext&) const {}
    // The text a dump shows ("" for none).
    virtual std::string DisplayText() const { return {}; }

    // Pointer events (UI units). A press is followed by exactly one release or cancel.
    virtual void OnUIPress(Vector2 /*at*/) {}
    virtual void OnUIRelease(bool /*inside*/) {}
    virtual void OnUICancel() {}
    virtual void OnUIDrag(Vector2 /*at*/, Vector2 /*delta*/) {}
    virtual void OnUIHover(bool /*over*/) {}
    // Scroll wheel over the widget (true when used).
    virtual bool OnUIScroll(Vector2 /*delta*/) { return false; }
    // Drags that start on a child go to the nearest ancestor that accepts them.
    virtual bool AcceptsDrag() const { return false; }
    virtual void OnUIDragBegin(Vector2 /*at*/) {}
    virtual void OnUIDragEnd() {}

    void VisitFields(FieldVisitor& v) const override;

private:
    friend class UILayout;
    Rect clip_;
    float finalAlpha_ = 0;
    float worldScale_ = 1;
    bool visible_ = false;
    long layoutPass_ = -1;

public:
    const Rect& clipRect() const { return clip_; }
};

}  // namespace engine
