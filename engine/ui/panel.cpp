/*
 * Draws a panel's background and then its border on top, skipping a border that has no width or is
 * fully transparent.
 */
#include "engine/ui/panel.h"

#include "engine/script/field_writer.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

void Panel::Draw(UIDrawContext& ctx) const {
    if (drawBackground) ctx.FillRect(worldRect(), color, rounding);
    if (borderWidth > 0 && borderColor.a > 0) ctx.StrokeRect(worldRect(), borderColor, borderWidth, rounding);
}

void Panel::DumpFields(FieldWriter& w) const {
    Widget::DumpFields(w);
    if (clipChildren) w.Field("clipChildren", true);
}

}  // namespace engine
