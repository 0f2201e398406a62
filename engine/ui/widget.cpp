/*
 * Base widget behaviour that rests on the latest layout pass and on the RectTransform beside the
 * widget.
 */
#include "engine/ui/widget.h"

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// A pass skips inactive objects and leaves their visible_ as it was, so the flag counts only with
// the newest pass number.
bool Widget::visible() const { return visible_ && layoutPass_ == UILayout::passCount(); }

RectTransform* Widget::rectTransform() const {
    // Adds the missing component, so even worldRect() can change the object's component list.
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

const Rect& Widget::worldRect() const { return rectTransform()->worldRect(); }

void Widget::VisitFields(FieldVisitor& v) const {
    v.Field("alpha", alpha);
    v.FieldIf(depth != 0, "depth", depth);
    v.FieldIf(blocksPointer, "blocksPointer", blocksPointer);
}

}  // namespace engine
