/*
 * Draws the background first and the border over it, each left out when its settings make it
 * invisible, and reports clipping only when it is on.
 */
#include "engine/ui/panel.h"

#include "engine/core/fields.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

void Panel::Draw(UIDrawContext& ctx) const {
    if (drawBackground) ctx.FillRect(worldRect(), color, rounding);
    if (borderWidth > 0 && borderColor.a > 0) ctx.StrokeRect(worldRect(), borderColor, borderWidth, rounding);
}

void Panel::VisitFields(FieldVisitor& v) const {
    Widget::VisitFields(v);
    v.FieldIf(clipChildren, "clipChildren", clipChildren);
}

}  // namespace engine
