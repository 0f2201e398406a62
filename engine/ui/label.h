#pragma once
// Text in a rectangle: font, size (UI units), colour, alignment, word wrapping within the width,
// outline.
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/widget.h"

#include <string>

namespace engine {

class Label : public Widget {
public:
    std::string text;
    TextStyle style;

    // Size the text takes when drawn in this label's width.
    Vector2 printedSize() const;

    void Draw(UIDrawContext& ctx) const override;
    std::string DisplayText() const override { return text; }
    void VisitFields(FieldVisitor& v) const override;
};

}  // namespace engine
