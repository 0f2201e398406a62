/*
 * Measures and draws a label's text; measuring uses the unscaled style and width, while drawing
 * scales a copy of the style and tints its colour.
 */
#include "engine/ui/label.h"

#include "engine/script/field_writer.h"

namespace engine {

Vector2 Label::printedSize() const { return TextLayout::Of(text, style, rectTransform()->size().x).size; }

void Label::Draw(UIDrawContext& ctx) const {
    TextStyle s = style;
    s.size *= worldScale();
    s.outlineWidth *= worldScale();
    s.color = style.color * color;
    ctx.Text(text, worldRect(), s);
}

void Label::DumpFields(FieldWriter& w) const {
    w.Field("text", text);
    Widget::DumpFields(w);
}

}  // namespace engine
