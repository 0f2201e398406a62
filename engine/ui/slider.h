#pragma once
// A horizontal slider: a track, its filled part and a thumb.
#include "engine/ui/ui_draw_context.h"
#include "engine/core/event.h"
#include "engine/ui/widget.h"

namespace engine {

// A value between `minValue` and `maxValue`, set by pressing or dragging along the track.
class Slider : public Widget {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged{"onValueChanged"};
    Color trackColor{0.2f, 0.2f, 0.25f, 0.9f};
    Color fillColor{0.3f, 0.6f, 0.95f, 1};
    Color thumbColor = Color::white();

    float value() const { return value_; }
    void SetValue(float v, bool notify = true);
    float normalizedValue() const;

    bool TakesInput() const override { return true; }
    void OnUIPress(Vector2 at) override { if (interactable) setFromPointer(at); }
    void OnUIDrag(Vector2 at, Vector2) override { if (interactable) setFromPointer(at); }
    // Drags on the slider move its value, also inside a scroll view.
    bool AcceptsDrag() const override { return true; }
    void Draw(UIDrawContext& ctx) const override;
    void VisitFields(FieldVisitor& v) const override;

private:
    void setFromPointer(Vector2 at);
    float value_ = 0;
};

}  // namespace engine
