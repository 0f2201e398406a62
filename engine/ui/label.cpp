/*
 * Draws and measures one text: measuring uses the unscaled style and width, while drawing scales a
 * copy of the style to the widget's world rectangle.
 */
#include "engine/ui/label.h"

#include "engine/core/fields.h"

namespace engine {

Vector2 Label::printedSize() const { return TextLayout::Of(text, style, rectTransform()->size().x).size; }

void Label::Draw(UIDrawContext& ctx) const {
    TextStyle s = style;
    s.size *= worldScale();
    s.outlineWidth *= worldScale();
    s.color = style.color * color;
    ctx.Text(text, worldRect(), s);
}

void Label::VisitFields(FieldVisitor& v) const {
    v.Field("text", text);
    Widget::VisitFields(v);
}

}  // namespace engine
