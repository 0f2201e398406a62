#pragma once
// A container: an optional filled, rounded background and border, optional clipping of its
// children, and it may block the pointer (so taps on it do not reach the map).
#include "engine/ui/widget.h"

namespace engine {

class Panel : public Widget {
public:
    bool drawBackground = false;
    float rounding = 0;
    Color borderColor = Color::clear();
    float borderWidth = 0;
    bool clipChildren = false;

    bool ClipsChildren() const override { return clipChildren; }
    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;
};

}  // namespace engine
