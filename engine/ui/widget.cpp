#include "engine/ui/widget.h"

#include "engine/core/game_object.h"
#include "engine/script/field_writer.h"
#include "engine/ui/ui_layout.h"

namespace engine {

bool Widget::visible() const { return visible_ && layoutPass_ == UILayout::passCount(); }

RectTransform* Widget::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt : gameObject()->AddComponent<RectTransform>();
}

const Rect& Widget::worldRect() const { return rectTransform()->worldRect(); }

void Widget::DumpFields(FieldWriter& w) const {
    w.Field("alpha", alpha);
    if (depth != 0) w.Field("depth", depth);
    if (blocksPointer) w.Field("blocksPointer", true);
}

}  // namespace engine
